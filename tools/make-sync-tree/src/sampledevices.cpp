#include "sampledevices.h"

#include <cctype>
#include <random>
#include <set>

namespace {

const char* const kBrands[] = {"Quillon", "Varesto",  "Nembrano", "Ostrilek", "Palvexa",  "Durmane",
                               "Kestova", "Lumbrith", "Terravin", "Azulette", "Fenwrick", "Orvaldi"};

struct FormFactor {
    const char* name;
    const char* series[3];
    // Share of the devices, in percent.
    int share;
    double minPower;
    double maxPower;
};

const FormFactor kFormFactors[] = {
    {"phone", {"Vela", "Corra", "Ion"}, 50, 0.2, 2.0},
    {"tablet", {"Slate", "Folio", "Pane"}, 20, 0.3, 2.5},
    {"laptop", {"Glide", "Notra", "Fold"}, 15, 0.8, 3.5},
    {"desktop", {"Forge", "Tower", "Keep"}, 15, 1.5, 6.0},
};

const char* const kSuffixes[] = {"", " Plus", " Max", " Lite", " S", " Pro"};

std::string slugOf(const std::string& name) {
    std::string slug;
    for (unsigned char c : name) {
        if (std::isalnum(c)) {
            slug += static_cast<char>(std::tolower(c));
        } else if (!slug.empty() && slug.back() != '_') {
            slug += '_';
        }
    }
    return slug;
}

const FormFactor& formFactorFor(unsigned roll) {
    int threshold = 0;
    for (const FormFactor& formFactor : kFormFactors) {
        threshold += formFactor.share;
        if (static_cast<int>(roll % 100) < threshold) {
            return formFactor;
        }
    }
    return kFormFactors[0];
}

void fillRect(Picture& picture, int x0, int y0, int x1, int y1, std::uint32_t rgba) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            picture.set(x, y, rgba);
        }
    }
}

// A body in the device colour with a dark screen inset by `border`.
void drawBody(Picture& picture, int x0, int y0, int x1, int y1, int border, std::uint32_t colour) {
    fillRect(picture, x0, y0, x1, y1, colour);
    fillRect(picture, x0 + border, y0 + border, x1 - border, y1 - border, 0x1c2630ff);
}

}  // namespace

std::vector<SampleDevice> makeSampleDevices(int count) {
    std::mt19937 random(20161104u);
    std::vector<SampleDevice> devices;
    std::set<std::string> names;
    while (static_cast<int>(devices.size()) < count) {
        const FormFactor& formFactor = formFactorFor(random());
        const std::string brand = kBrands[random() % (sizeof(kBrands) / sizeof(kBrands[0]))];
        const std::string series = formFactor.series[random() % 3];
        const std::string number = std::to_string(2 + random() % 29);
        const std::string suffix = kSuffixes[random() % (sizeof(kSuffixes) / sizeof(kSuffixes[0]))];
        SampleDevice device;
        device.name = brand + " " + series + " " + number + suffix;
        if (!names.insert(device.name).second) {
            continue;
        }
        device.slug = slugOf(device.name);
        device.formFactor = formFactor.name;
        const double share = (random() % 10000) / 10000.0;
        device.power = formFactor.minPower + share * (formFactor.maxPower - formFactor.minPower);
        device.colour = (0x40u + random() % 0xa0u) << 24 | (0x40u + random() % 0xa0u) << 16 |
                        (0x40u + random() % 0xa0u) << 8 | 0xffu;
        devices.push_back(device);
    }
    return devices;
}

Picture drawDevice(const SampleDevice& device) {
    Picture picture(48, 48);
    const std::uint32_t colour = device.colour;
    if (device.formFactor == "phone") {
        drawBody(picture, 15, 4, 33, 44, 2, colour);
    } else if (device.formFactor == "tablet") {
        drawBody(picture, 8, 6, 40, 42, 3, colour);
    } else if (device.formFactor == "laptop") {
        drawBody(picture, 8, 10, 40, 32, 2, colour);
        fillRect(picture, 4, 32, 44, 37, colour);
    } else {
        drawBody(picture, 5, 6, 43, 32, 2, colour);
        fillRect(picture, 21, 32, 27, 39, colour);
        fillRect(picture, 14, 39, 34, 42, colour);
    }
    return picture;
}

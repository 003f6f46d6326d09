/*
 * Generates a fixed list of invented devices and draws a small icon for each. Names, power and
 * colour come from one seeded Mersenne Twister, and refresh rates come from a second one, so
 * refresh draws never shift the names. Each device takes a form factor by percent share, then a
 * brand, series, number and suffix. A taken name is redrawn a few times before it gets a model
 * number. drawDevice turns a device's form factor and colour into a 48 by 48 picture of filled
 * rectangles.
 */
#include "sampledevices.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <unordered_set>

#include "stringutils.h"

namespace {

// The 12 brands, with the 12 series, 29 numbers and 6 suffixes, make 12 × 12 × 29 × 6 = 25,056
// distinct base names.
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

// The shares add up to 100, so formFactorFor gives every roll a form factor, and power is drawn
// evenly between minPower and maxPower.
const FormFactor kFormFactors[] = {
    {"phone", {"Vela", "Corra", "Ion"}, 50, 0.2, 2.0},
    {"tablet", {"Slate", "Folio", "Pane"}, 20, 0.3, 2.5},
    {"laptop", {"Glide", "Notra", "Fold"}, 15, 0.8, 3.5},
    {"desktop", {"Forge", "Tower", "Keep"}, 15, 1.5, 6.0},
};

const char* const kSuffixes[] = {"", " Plus", " Max", " Lite", " S", " Pro"};

// Draws of a taken name before the generator takes a model number instead.
const int kRetries = 8;

// Displays in use: most run at 60 Hz, faster panels are rarer.
double refreshRateFor(const FormFactor& formFactor, unsigned roll) {
    const std::string name = formFactor.name;
    // Only the last two digits of the roll count: a laptop rolling 1072 has percent 72, which is
    // past 70 but under 90, so it gets 120 Hz.
    const int percent = static_cast<int>(roll % 100);
    if (name == "phone" || name == "tablet") {
        return percent < 60 ? 60 : percent < 85 ? 90 : 120;
    }
    if (name == "laptop") {
        return percent < 70 ? 60 : percent < 90 ? 120 : 144;
    }
    return percent < 55 ? 60 : percent < 70 ? 75 : percent < 90 ? 144 : 165;
}

// Lower-cases letters and digits and turns each run of other characters into one underscore,
// dropping any at the start: "Quillon Vela 12 Plus" gives "quillon_vela_12_plus".
std::string slugOf(const std::string& name) {
    std::string slug;
    for (unsigned char c : name) {
        if (std::isalnum(c)) {
            slug += qel::asciiLower(static_cast<char>(c));
        } else if (!slug.empty() && slug.back() != '_') {
            slug += '_';
        }
    }
    return slug;
}

const FormFactor& formFactorFor(unsigned roll) {
    // The cumulative thresholds run 50, 70, 85 and 100: roll % 100 = 72 fails phone and tablet and
    // lands on laptop.
    int threshold = 0;
    for (const FormFactor& formFactor : kFormFactors) {
        threshold += formFactor.share;
        if (static_cast<int>(roll % 100) < threshold) {
            return formFactor;
        }
    }
    return kFormFactors[0];
}

// Half-open: fills x0 to x1 - 1 and y0 to y1 - 1, and nothing when an end is not past its start.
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
    // The seed is fixed and the draws do not depend on count, so any shorter list is the start of
    // a longer one.
    std::mt19937 random(20161104u);
    // Displays draw from their own sequence, so that they change no name.
    std::mt19937 displays(60u);
    std::vector<SampleDevice> devices;
    devices.reserve(static_cast<size_t>(std::max(count, 0)));
    std::unordered_set<std::string> names;
    // Retries while the combinations last: the early names stay those of
    // smaller lists.
    int retries = 0;
    while (static_cast<int>(devices.size()) < count) {
        const FormFactor& formFactor = formFactorFor(random());
        const std::string brand = kBrands[random() % (sizeof(kBrands) / sizeof(kBrands[0]))];
        const std::string series = formFactor.series[random() % 3];
        const std::string number = std::to_string(2 + random() % 29);
        const std::string suffix = kSuffixes[random() % (sizeof(kSuffixes) / sizeof(kSuffixes[0]))];
        SampleDevice device;
        device.name = brand + " " + series + " " + number + suffix;
        // A taken name is redrawn at most kRetries times in a row, and the counter restarts after
        // each accepted name.
        if (names.count(device.name) && retries < kRetries) {
            ++retries;
            continue;
        }
        retries = 0;
        // Once they run out, a later model of a taken name: "... Mk 2".
        const std::string base = device.name;
        // insert fails while the name is taken: if the base and "base Mk 2" are both taken, the
        // loop settles on "base Mk 3".
        for (int model = 2; !names.insert(device.name).second; ++model) {
            device.name = base + " Mk " + std::to_string(model);
        }
        device.slug = slugOf(device.name);
        device.formFactor = formFactor.name;
        // share runs from 0 to 0.9999: a phone at 0.5 gets 0.2 + 0.5 × 1.8 = 1.1.
        const double share = (random() % 10000) / 10000.0;
        device.power = formFactor.minPower + share * (formFactor.maxPower - formFactor.minPower);
        // Each colour channel lies between 0x40 and 0xdf, and alpha is always 0xff.
        device.colour = (0x40u + random() % 0xa0u) << 24 | (0x40u + random() % 0xa0u) << 16 |
                        (0x40u + random() % 0xa0u) << 8 | 0xffu;
        device.refreshRate = refreshRateFor(formFactor, displays());
        devices.push_back(device);
    }
    return devices;
}

Picture drawDevice(const SampleDevice& device) {
    Picture picture(48, 48);
    const std::uint32_t colour = device.colour;
    // Any form factor other than the first three is drawn as the desktop: a monitor with a stand
    // and a foot below it.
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

// The library's entry points: one factory per test family and variant, each
// a row of the table below.

#include <cstring>

#include "engine.h"

namespace vistrel40 {

namespace {

// Chooses which make*Workload call makeWorkload makes for a row; each family reads `option`, the
// run settings, or neither.
enum class Family { Scene, Quality, Alu, Blend, Driver, Fill, Tess };

// One exported test name and the workload it builds. In this table, a name with `_off` or
// `_battery` has the same family and option as its base name, so the workload built is the same.
struct FactoryRow {
    const char* name;
    Family family;
    // The scene tier, or the variant (1 or 2) of a synthetic family.
    int option;
};

// The scene tiers are kept as plain ints so that rows of every family share the one `option`
// field. makeWorkload casts them back to SceneTier.
const int kFernwood = static_cast<int>(SceneTier::Fernwood);
const int kNightgrid = static_cast<int>(SceneTier::Nightgrid);
const int kNightgrid31 = static_cast<int>(SceneTier::Nightgrid31);
const int kFour = static_cast<int>(SceneTier::Four);

// create searches these rows by exact name, in order. Every name passed to VISTREL40_FACTORY below
// must appear here, or its exported function returns nullptr.
const FactoryRow kFactories[] = {
    {"gl_nightgrid", Family::Scene, kNightgrid},
    {"gl_nightgrid_off", Family::Scene, kNightgrid},
    {"gl_nightgrid31", Family::Scene, kNightgrid31},
    {"gl_nightgrid31_off", Family::Scene, kNightgrid31},
    {"gl_nightgrid31_battery", Family::Scene, kNightgrid31},
    {"gl_fernwood", Family::Scene, kFernwood},
    {"gl_fernwood_off", Family::Scene, kFernwood},
    {"gl_fernwood_battery", Family::Scene, kFernwood},
    {"gl_fernwood_qmatch", Family::Quality, 0},
    {"gl_fernwood_qmatch_highp", Family::Quality, 0},
    {"gl_4", Family::Scene, kFour},
    {"gl_4_off", Family::Scene, kFour},
    {"gl_alu", Family::Alu, 1},
    {"gl_alu_off", Family::Alu, 1},
    {"gl_alu2", Family::Alu, 2},
    {"gl_alu2_off", Family::Alu, 2},
    {"gl_blending", Family::Blend, 1},
    {"gl_blending_off", Family::Blend, 1},
    {"gl_driver", Family::Driver, 1},
    {"gl_driver_off", Family::Driver, 1},
    {"gl_driver2", Family::Driver, 2},
    {"gl_driver2_off", Family::Driver, 2},
    {"gl_fill", Family::Fill, 1},
    {"gl_fill_off", Family::Fill, 1},
    {"gl_fill2", Family::Fill, 2},
    {"gl_fill2_off", Family::Fill, 2},
    {"gl_tess", Family::Tess, 1},
    {"gl_tess_off", Family::Tess, 1},
};

// Quality ignores `option` and takes precision from `settings.forceHighp`. Driver takes both its
// variant and `settings.drawCount`. Blend and Tess take nothing. The nullptr after the switch is
// reached only for a Family value outside the enumerators listed.
std::unique_ptr<Workload> makeWorkload(const FactoryRow& row, const RunSettings& settings) {
    switch (row.family) {
        case Family::Scene:
            return makeSceneWorkload(static_cast<SceneTier>(row.option));
        case Family::Quality:
            return makeQualityWorkload(settings.forceHighp);
        case Family::Alu:
            return makeAluWorkload(row.option);
        case Family::Blend:
            return makeBlendWorkload();
        case Family::Driver:
            return makeDriverWorkload(row.option, settings.drawCount);
        case Family::Fill:
            return makeFillWorkload(row.option);
        case Family::Tess:
            return makeTessWorkload();
    }
    return nullptr;
}

// A linear strcmp search: an unknown name gives nullptr. The lambda captures the row by value, so
// the Engine keeps its own copy of the row. On each call it builds a workload from that row and
// the settings it is handed.
tfw::TestEngine* create(const char* name) {
    for (const FactoryRow& row : kFactories) {
        if (std::strcmp(row.name, name) == 0) {
            return new Engine([row](const RunSettings& settings) { return makeWorkload(row, settings); });
        }
    }
    return nullptr;
}

}  // namespace

}  // namespace vistrel40

// Defines one extern "C" function, create_test_<name>, with default visibility so it can be looked
// up by name in the shared library. `#name` stringifies the same token, so the symbol and the
// table key cannot differ. For example, VISTREL40_FACTORY(gl_alu2) defines create_test_gl_alu2,
// which calls create("gl_alu2") and reaches the Alu row with option 2.
#define VISTREL40_FACTORY(name)                                                               \
    extern "C" __attribute__((visibility("default"))) tfw::TestEngine* create_test_##name() { \
        return vistrel40::create(#name);                                                      \
    }

VISTREL40_FACTORY(gl_nightgrid)
VISTREL40_FACTORY(gl_nightgrid_off)
VISTREL40_FACTORY(gl_nightgrid31)
VISTREL40_FACTORY(gl_nightgrid31_off)
VISTREL40_FACTORY(gl_nightgrid31_battery)
VISTREL40_FACTORY(gl_fernwood)
VISTREL40_FACTORY(gl_fernwood_off)
VISTREL40_FACTORY(gl_fernwood_battery)
VISTREL40_FACTORY(gl_fernwood_qmatch)
VISTREL40_FACTORY(gl_fernwood_qmatch_highp)
VISTREL40_FACTORY(gl_4)
VISTREL40_FACTORY(gl_4_off)
VISTREL40_FACTORY(gl_alu)
VISTREL40_FACTORY(gl_alu_off)
VISTREL40_FACTORY(gl_alu2)
VISTREL40_FACTORY(gl_alu2_off)
VISTREL40_FACTORY(gl_blending)
VISTREL40_FACTORY(gl_blending_off)
VISTREL40_FACTORY(gl_driver)
VISTREL40_FACTORY(gl_driver_off)
VISTREL40_FACTORY(gl_driver2)
VISTREL40_FACTORY(gl_driver2_off)
VISTREL40_FACTORY(gl_fill)
VISTREL40_FACTORY(gl_fill_off)
VISTREL40_FACTORY(gl_fill2)
VISTREL40_FACTORY(gl_fill2_off)
VISTREL40_FACTORY(gl_tess)
VISTREL40_FACTORY(gl_tess_off)

/*
 * Maps the GL and GLES versions and extensions in the system information to a test-list file name
 * and to synchronisation flags. Both entry points wrap the info in MachineApis and test it with
 * ApiDefinition::satisfies against fixed tiers: GL 3.3 and GL 4.2 with extensions, ES 3.0, ES 3.1,
 * and ES 3.1 with AEP extensions. Only the "vistrel_gl" benchmark looks at the machine when
 * choosing a list, and there the highest tier is tried first. The sync flags build up: each tier a
 * machine meets adds its own flags to the platform's common ones.
 */
#include "apipresets.h"

#include <initializer_list>

#include "log.h"

namespace {

using tfw::ApiDefinition;

// The machine's two graphics APIs as the system information describes them.
struct MachineApis {
    // Copies the reported versions and extension lists into one desktop GL and one ES definition.
    explicit MachineApis(const sysinf::SystemInfo& info)
        : desktop(ApiDefinition::GL, info.gl.majorVersion, info.gl.minorVersion, info.gl.extensions),
          es(ApiDefinition::ES, info.gles.majorVersion, info.gles.minorVersion, info.gles.extensions) {}

    ApiDefinition desktop;
    ApiDefinition es;
};

// Plain version levels with no required extensions.
const ApiDefinition kEs30(ApiDefinition::ES, 3, 0);
const ApiDefinition kEs31(ApiDefinition::ES, 3, 1);

void append(std::vector<std::string>& flags, std::initializer_list<const char*> more) {
    flags.insert(flags.end(), more.begin(), more.end());
}

}  // namespace

// The tier for testlist_3.0 and for the desktop "es3" flags.
ApiDefinition gl33ApiDefinition() {
    return ApiDefinition(ApiDefinition::GL, 3, 3,
                         {"GL_ARB_texture_storage", "GL_ARB_shading_language_420pack"});
}

// The top desktop tier: testlist_4.0, and the desktop "es31" and "es31_aep" flags.
ApiDefinition gl42ApiDefinition() {
    return ApiDefinition(
        ApiDefinition::GL, 4, 2,
        {"GL_ARB_shader_storage_buffer_object", "GL_ARB_explicit_uniform_location", "GL_ARB_compute_shader"});
}

ApiDefinition es31AepApiDefinition() {
    // The ES extension names are compared without their "GL_" prefix.
    return ApiDefinition(
        ApiDefinition::ES, 3, 1,
        {"KHR_texture_compression_astc_ldr", "EXT_draw_buffers_indexed", "EXT_tessellation_shader",
         "EXT_texture_cube_map_array", "EXT_geometry_shader", "EXT_gpu_shader5", "EXT_shader_io_blocks"});
}

// Products other than "vistrel_gl" never look at the machine. "vistrel_metal" gets the corporate
// list or testlist_3.1, and any other id gets benchmark_tests.json.
std::string chooseTestListFile(const ServiceConfig& config, const sysinf::SystemInfo& info) {
    if (config.benchmarkId != "vistrel_gl") {
        if (config.benchmarkId == "vistrel_metal") {
            return config.corporate ? "testlist_corporate.json" : "testlist_3.1.json";
        }
        return "benchmark_tests.json";
    }
    if (config.corporate) {
        return "testlist_corporate.json";
    }
    const MachineApis machine(info);
    // Tiers are tried from the highest down, so a machine meeting several gets the highest list.
    // For example, GLES 3.1 without the AEP extensions and GL below 4.2 gives testlist_3.1.json.
    if (machine.desktop.satisfies(gl42ApiDefinition()) || machine.es.satisfies(es31AepApiDefinition())) {
        return "testlist_4.0.json";
    }
    if (machine.es.satisfies(kEs31)) {
        return "testlist_3.1.json";
    }
    if (machine.desktop.satisfies(gl33ApiDefinition()) || machine.es.satisfies(kEs30)) {
        return "testlist_3.0.json";
    }
    return "testlist_2.0.json";
}

// The flags add up. For example, Android with ES 3.1 but not AEP gets mobile, common_etc1, es31,
// es31_etc2, es3 and es3_etc2. The es2 flags appear only when ES 3.0 is not met.
std::vector<std::string> generateSyncFlags(const ServiceConfig& config, const sysinf::SystemInfo& info) {
    const MachineApis machine(info);
    std::vector<std::string> flags;
    const std::string& platform = config.platform;
    if (platform == "apple") {
        append(flags, {"mobile", "common_pvrtc4", "common_etc1"});
        if (machine.es.satisfies(kEs31)) {
            append(flags, {"es31", "es31_etc2"});
        }
        if (machine.es.satisfies(kEs30)) {
            append(flags, {"es3", "es3_etc2"});
        } else {
            append(flags, {"es2", "es2_pvrtc4"});
        }
    } else if (platform == "android") {
        append(flags, {"mobile", "common_etc1"});
        if (machine.es.satisfies(es31AepApiDefinition())) {
            append(flags, {"es31_aep", "es31_aep_astc"});
        }
        if (machine.es.satisfies(kEs31)) {
            append(flags, {"es31", "es31_etc2"});
        }
        if (machine.es.satisfies(kEs30)) {
            append(flags, {"es3", "es3_etc2"});
        } else {
            append(flags, {"es2", "es2_etc1"});
        }
    } else if (platform == "macosx" || platform == "linux" || platform == "windows") {
        append(flags, {"common_dxt1", "common_etc1"});
        if (machine.desktop.satisfies(gl42ApiDefinition())) {
            append(flags, {"es31", "es31_dxt1", "es31_aep", "es31_aep_dxt5"});
        }
        if (machine.desktop.satisfies(gl33ApiDefinition())) {
            append(flags, {"es3", "es3_dxt1", "es3_dxt5"});
        } else {
            append(flags, {"es2", "es2_dxt1"});
        }
    } else {
        // An unknown platform string adds no flags, so the returned list is empty.
        qel::log::write(qel::log::eFatal, "Sync flags cannot be generated.");
    }
    return flags;
}

/*
 * Checks the GL loader's availability answers, both in this process and in a child probe that runs
 * with chosen libraries hidden from the dynamic loader by an audit library. runProbe builds the
 * child's environment and spawns it with stdout on a pipe. It collects all the child prints, then
 * waits for its exit status. The table test compares that one line of text with the expected
 * answers for each set of hidden libraries.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glloader.h"

extern char** environ;

namespace {

struct ProbeRun {
    int status = -1;
    std::string output;
};

// Runs the probe with the named libraries hidden from the dynamic loader.
ProbeRun runProbe(const std::string& hiddenLibraries) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // Inherited LD_AUDIT and VISTREL_HIDDEN_LIBRARIES entries are dropped, so the child gets
        // exactly the two values appended below.
        if (variable.rfind("LD_AUDIT=", 0) != 0 && variable.rfind("VISTREL_HIDDEN_LIBRARIES=", 0) != 0) {
            environment.push_back(variable);
        }
    }
    environment.push_back(std::string("LD_AUDIT=") + HIDE_LIBRARIES);
    environment.push_back("VISTREL_HIDDEN_LIBRARIES=" + hiddenLibraries);
    // envp points into the strings held by environment, so that vector must not change again
    // before posix_spawn has run.
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    int pipeFds[2];
    // These are EXPECT rather than ASSERT checks, because gtest's ASSERT macros can only be used
    // in functions returning void.
    EXPECT_EQ(0, pipe(pipeFds));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    std::string program = GLLOADER_PROBE;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its own write end so that read below sees end of file once the child's copy
    // closes; otherwise the loop would block forever.
    close(pipeFds[1]);

    ProbeRun run;
    char buffer[256];
    ssize_t n = 0;
    // Reading to end of file before waitpid keeps a child that fills the pipe from blocking while
    // the parent waits on it.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    EXPECT_EQ(0, spawned);
    if (spawned == 0) {
        waitpid(pid, &run.status, 0);
    }
    return run;
}

TEST(GlAvailability, DesktopGlAndEglAreAvailableHere) {
    EXPECT_TRUE(epoxy_is_gl_available());
    EXPECT_TRUE(epoxy_is_egl_available());
    EXPECT_TRUE(epoxy_is_glx_available());
    // Asking again changes nothing.
    EXPECT_TRUE(epoxy_is_gl_available());
    EXPECT_TRUE(epoxy_is_egl_available());
}

TEST(GlAvailability, MissingLibrariesGiveFalseAndTheProcessLivesOn) {
    struct Case {
        const char* hidden;
        const char* answers;
    };
    const Case cases[] = {
        // Nothing hidden: the same process sees both libraries.
        {"", "gl=1 egl=1 glx=1 gles2=0 gles1=0\n"},
        // Without EGL the lookup falls back to libGL.
        {"libEGL.so.1", "gl=1 egl=0 glx=1 gles2=0 gles1=0\n"},
        // Where the loader itself would end the process.
        {"libEGL.so.1:libGL.so.1", "gl=0 egl=0 glx=0 gles2=0 gles1=0\n"},
    };
    for (const Case& c : cases) {
        const ProbeRun run = runProbe(c.hidden);
        ASSERT_TRUE(WIFEXITED(run.status)) << "hidden: " << c.hidden;
        EXPECT_EQ(0, WEXITSTATUS(run.status)) << "hidden: " << c.hidden;
        EXPECT_EQ(c.answers, run.output) << "hidden: " << c.hidden;
    }
}

}  // namespace

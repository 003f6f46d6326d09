#pragma once

// The C library's tr_TR.UTF-8 locale for a test: under it the C library's
// case mapping leaves 'I' as it is, so a key mapped through it is not the
// ASCII one. Made by localedef into a folder of the test's own, found there
// through LOCPATH, and current (LC_ALL) while the object lives.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qeltest {

class TurkishLocale {
public:
    TurkishLocale() {
        std::string pattern =
            std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/turkish-locale.XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) {
            problem_ = "cannot make a folder for the locale";
            return;
        }
        dir_ = pattern;
        const std::string target = dir_ + "/tr_TR.UTF-8";
        if (!runLocaledef(target)) {
            problem_ = "localedef cannot make tr_TR.UTF-8 (the locales package holds its sources)";
            return;
        }
        const char* previous = std::getenv("LOCPATH");
        hadLocpath_ = previous != nullptr;
        previousLocpath_ = previous ? previous : "";
        setenv("LOCPATH", dir_.c_str(), 1);
        if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) {
            problem_ = "setlocale refuses the tr_TR.UTF-8 made by localedef";
        }
    }

    ~TurkishLocale() {
        std::setlocale(LC_ALL, "C");
        if (hadLocpath_) {
            setenv("LOCPATH", previousLocpath_.c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    TurkishLocale(const TurkishLocale&) = delete;
    TurkishLocale& operator=(const TurkishLocale&) = delete;

    // Empty when the locale is current; otherwise why it is not.
    const std::string& problem() const { return problem_; }

private:
    static bool runLocaledef(const std::string& target) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("localedef", "localedef", "-i", "tr_TR", "-f", "UTF-8", target.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) {
            return false;
        }
        // localedef may end with 1 after warnings and still have made the
        // locale: its files decide.
        return std::filesystem::exists(target + "/LC_CTYPE");
    }

    std::string dir_;
    std::string problem_;
    std::string previousLocpath_;
    bool hadLocpath_ = false;
};

}  // namespace qeltest

#pragma once

#include <cstdlib>
#include <string>

/** Points HOME at a fresh temporary folder for the whole benchmark run: creating a plug-in
    instance installs the factory presets into the documents folder, which a benchmark must
    not do to the real one. */
inline void useTemporaryHome()
{
    static std::string home = [] {
        char pattern[] = "/tmp/keldorix-bench-XXXXXX";
        const auto* made = mkdtemp (pattern);
        return std::string (made != nullptr ? made : "/tmp");
    }();

    setenv ("HOME", home.c_str(), 1);
}

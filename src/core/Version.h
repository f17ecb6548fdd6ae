#pragma once

#include <string_view>

namespace Orvo {

/// The numbers of a component's version text, which is seven fields, each led by a comma: these five, the
/// component's name and a build tag.
struct Version {
    constexpr explicit Version(std::string_view text) {
        for (int* field : {&apiMajor, &apiMinor, &major, &minor, &build}) {
            text.remove_prefix(text.find(',') + 1);
            for (const char digit : text.substr(0, text.find(','))) *field = *field * 10 + (digit - '0');
        }
    }

    int apiMajor = 0;
    int apiMinor = 0;
    int major = 0;
    int minor = 0;
    int build = 0;
};

}  // namespace Orvo

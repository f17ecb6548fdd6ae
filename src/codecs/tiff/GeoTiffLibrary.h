#pragma once

#include "os/SharedLibrary.h"

namespace Orvo {

/// Loads libgeotiff at the first call.
const os::SharedLibrary& geoTiffLibrary();

/// A function of libgeotiff. When the library is missing, a call does nothing and answers zero.
template <class Result, class... Parameters>
auto geoTiffFunction(const char* name, Result (* /*signature*/)(Parameters...)) {
    return [function = geoTiffLibrary().find<Result(Parameters...)>(name)](Parameters... arguments) {
        return function ? function(arguments...) : Result();
    };
}

}  // namespace Orvo

/// LIBGEOTIFF(GTIFFree)(keys) calls libgeotiff's function of that name, with the type that its header gives it.
#define LIBGEOTIFF(function) ::Orvo::geoTiffFunction(#function, static_cast<decltype(&::function)>(nullptr))

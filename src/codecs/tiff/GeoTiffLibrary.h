#pragma once

#include <algorithm>
#include <cstddef>

#include "os/SharedLibrary.h"

namespace Orvo {

/// Loads libgeotiff at the first call.
const os::SharedLibrary& geoTiffLibrary();

/// The name of a function, as a template argument.
template <std::size_t Size>
struct SymbolName {
    /// Not explicit, so that the literal itself can be the argument.
    consteval SymbolName(const char (&name)[Size]) { std::copy_n(name, Size, text); }

    char text[Size];
};

/// Calls libgeotiff's function `name`, which is looked up once, at the first call. When the library or the function is
/// missing, a call does nothing and answers zero.
template <SymbolName name, class Result, class... Parameters>
Result callGeoTiff(Parameters... arguments) {
    static Result (*const function)(Parameters...) = geoTiffLibrary().find<Result(Parameters...)>(name.text);
    return function ? function(arguments...) : Result();
}

/// The caller of libgeotiff's function `name`, with the type of `signature`.
template <SymbolName name, class Result, class... Parameters>
constexpr auto geoTiffFunction(Result (* /*signature*/)(Parameters...)) {
    return &callGeoTiff<name, Result, Parameters...>;
}

}  // namespace Orvo

/// LIBGEOTIFF(GTIFFree)(keys) calls libgeotiff's function of that name, with the type that its header gives it.
#define LIBGEOTIFF(function) ::Orvo::geoTiffFunction<#function>(static_cast<decltype(&::function)>(nullptr))

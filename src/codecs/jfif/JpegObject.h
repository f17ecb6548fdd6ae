#pragma once

// The header of libjpeg uses `size_t` and `FILE` without declaring them.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <type_traits>

#include "core/Failures.h"

namespace Orvo {

/// A compression or decompression object of libjpeg that destroys itself, prints nothing, and throws
/// FormatCodecException for every error; except that memory that runs out throws the library's SystemException, as
/// everything that reads or writes does.
template <class Fields>
class JpegObject : public Fields {
public:
    JpegObject() : JpegObject(Fields{}) {
        if constexpr (std::is_same_v<Fields, jpeg_compress_struct>)
            jpeg_create_compress(this);
        else
            jpeg_create_decompress(this);
    }
    JpegObject(const JpegObject&) = delete;
    JpegObject& operator=(const JpegObject&) = delete;
    ~JpegObject() { jpeg_destroy(reinterpret_cast<j_common_ptr>(static_cast<Fields*>(this))); }

private:
    /// Once this has run, the destructor also cleans up after a creation that fails half-way.
    explicit JpegObject(const Fields& empty) : Fields(empty) {
        this->err = jpeg_std_error(&errors_);
        errors_.error_exit = [](j_common_ptr jpeg) {
            if (jpeg->err->msg_code == JERR_OUT_OF_MEMORY) failForMemory();
            failAsCorrupt();
        };
        errors_.output_message = [](j_common_ptr) {};
    }

    jpeg_error_mgr errors_{};
};

}  // namespace Orvo

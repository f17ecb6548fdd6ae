#pragma once

#include <veltrane/Bitmap.h>

#include <memory>

#include "core/FileReadDescriptor.h"

struct FreeBitmap {
    void operator()(HBITMAP__* bitmap) const {
        delete[] bitmap->bits;
        delete bitmap;
    }
};
using OwnedBitmap = std::unique_ptr<HBITMAP__, FreeBitmap>;

/// Describes the bitmap that suits `rows`, and appends the filters that bring them into its format. Answers false
/// for rows without a colour model.
bool makeBitmapInfo(Veltrane::BITMAPINFO& info, Orvo::Rows& rows, bool trueColor);

/// Both answer null where there is no such bitmap.
OwnedBitmap createBitmapFromDescriptor(Orvo::FileReadDescriptor& descriptor, bool trueColor);
OwnedBitmap createCompatibleBitmapFromDescriptor(Orvo::FileReadDescriptor& descriptor, HDC dc);

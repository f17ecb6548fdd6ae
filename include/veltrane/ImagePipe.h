#pragma once

#include <orvo/Geometry.h>
#include <veltrane/Status.h>

namespace Veltrane {

/// The `quality` of ImagePipe::read(). Every value but SmoothQuality means FastQuality.
enum Quality : int {
    FastQuality = 0,   ///< nearest neighbour
    SmoothQuality = 1  ///< the Mitchell kernel
};

/// The `layout` of ImagePipe::read(). Rows run from the top down, each padded to a multiple of 8 bytes.
enum Layout : int {
    BitonalLayout = 0,  ///< a bit a pixel, the first in the top bit; for bitonal and gray images
    GrayLayout = 1,     ///< a byte a pixel
    IndexedLayout = 2,  ///< a byte a pixel, 0 for the background and 1 for the foreground; for bitonal images
    RgbaLayout = 3,     ///< the bytes R, G, B, A
    BgraLayout = 4      ///< the bytes B, G, R, A
};

/// The `which` of ImagePipe::setColor() and ImagePipe::getColor().
enum ColorRole : int { BackgroundColor = 0, ForegroundColor = 1 };

}  // namespace Veltrane

/// A connected image. It comes from Veltrane::Connect() and ends with Veltrane::Disconnect(). No operation throws.
class ORVO_API ImagePipe {
public:
    virtual ~ImagePipe() = default;

    /// Imagines the whole image drawn at `targetSize`, and writes a region of that drawing to `*buffer`.
    ///
    /// The offsets say where the drawing's top-left pixel lands in the region: pixel (i, j) of the region stands for
    /// drawing pixel (i - offsetX, j - offsetY). The region must overlap the drawing, and be more than 2 pixels wide
    /// and high unless it is the whole image at its own size.
    ///
    /// Each region is drawn on its own, and where its samples fall depends on where it starts. Regions read one by one
    /// show the same pixels as one read of them all only at 1:1, at the size of a reduced level (the image's width and
    /// height halved one to five times, rounded down) in the gray and colour layouts, and at a whole enlargement with
    /// FastQuality. At any other zoom a pixel may show its source pixel's neighbour, or other weights, where the single
    /// read would not.
    ///
    /// For the first three layouts the buffer is as large as the region. For the two colour layouts it has
    /// `bufferWidth` by `bufferHeight` pixels (both 0: the region's), the region must fit into it at (`pasteX`,
    /// `pasteY`), and transparent pixels leave it as it is. When the image has transparency and the low byte of
    /// `flags` is not 0, the whole buffer is first filled with the background colour at alpha 0.
    ///
    /// Answers Veltrane::Success or Veltrane::Failure. Arguments that are refused leave the buffer untouched. A read
    /// that fails on the way, as on a damaged part of a file that is read in place, has written no more than a read
    /// that succeeds writes first: in the colour layouts the clearing that `flags` asks for, and then some of the
    /// region's rows from its top, as they would be drawn.
    virtual long read(const Orvo::Vector2i& targetSize, int offsetX, int offsetY, int regionWidth, int regionHeight,
                      int quality, int layout, void** buffer, int bufferWidth, int bufferHeight, int pasteX, int pasteY,
                      int flags) = 0;

    /// The image's own width and height.
    virtual Orvo::Vector2i size() = 0;

    /// Sets the colour of a bitonal image's 0 pixels and of an RGB image's transparent ones. It starts out black,
    /// with alpha 0 when the image has transparency, unless it is a bitonal image whose file hides only its 1.
    virtual void setBackgroundColor(const unsigned char rgba[4]) = 0;

    /// Sets the background, whose alpha then decides on transparency (0 switches it on, any other value off), or the
    /// foreground: the colour of a bitonal image's 1 pixels, white at first, with alpha 0 when the file hides only
    /// those. A bitonal image is drawn in its two colours, alphas included, and is transparent through each of them
    /// that has alpha 0. So setting the colours that getColor() reports changes no view. With a black foreground, the
    /// gray layout of a bitonal image is inverted. Fails for any other `which`.
    virtual long setColor(int which, const unsigned char rgba[4]) = 0;

    /// Copies the background or the foreground out. Fails for any other `which`.
    virtual long getColor(int which, unsigned char rgba[4]) = 0;

    /// Whether transparent pixels are passed over: at first, whether the file has any.
    virtual bool hasTransparency() = 0;
};

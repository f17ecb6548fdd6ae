#pragma once

#include <veltrane/ImagePipe.h>

#include <array>
#include <memory>

#include "host/ReductionCache.h"
#include "host/TemporaryCopy.h"

/// The pipe: turns each read into a chain of filters over the best reduction, and pastes its rows into the host's
/// buffer.
class OrvoImagePipe final : public ImagePipe {
public:
    /// `copy` is the file that the image reads from, if it is one that has to go with the pipe.
    OrvoImagePipe(TemporaryCopy copy, std::unique_ptr<Orvo::Image> image, bool transparent);

    long read(const Orvo::Vector2i& targetSize, int offsetX, int offsetY, int regionWidth, int regionHeight,
              int quality, int layout, void** buffer, int bufferWidth, int bufferHeight, int pasteX, int pasteY,
              int flags) override;
    Orvo::Vector2i size() override { return reductions_.source()->size(); }
    void setBackgroundColor(const unsigned char rgba[4]) override;
    long setColor(int which, const unsigned char rgba[4]) override;
    long getColor(int which, unsigned char rgba[4]) override;
    bool hasTransparency() override { return transparent_; }

private:
    /// What the host wants to see.
    struct View {
        Orvo::Vector2i targetSize;
        Orvo::Vector2i offset;
        Orvo::Vector2i regionSize;
        bool smooth;
    };

    /// Where it wants it.
    struct Canvas {
        Veltrane::Layout layout;
        void* pixels;
        Orvo::Vector2i size;
        Orvo::Vector2i pasteAt;
        bool clearFirst;
    };

    bool accepts(const View& view, const Canvas& canvas) const;
    /// Null when the view cannot be drawn.
    Orvo::Rows rowsOf(const View& view, bool mayUseReduction);
    void deliver(Orvo::Rows rows, const Canvas& canvas) const;
    void deliverInColor(Orvo::Rows rows, const Canvas& canvas) const;

    bool isBitonal() const { return reductions_.source()->dataModel().colorKind() == Orvo::ColorKind::Bitonal; }
    /// Which of a bitonal image's values its colours make transparent: those whose colour has alpha 0. Another
    /// image has only a background.
    std::array<bool, 2> transparentValues() const;
    /// The colours of a bitonal image's 0 and 1.
    std::array<Orvo::RgbaEntry, 2> bitonalColors() const;
    /// The rows of a bitonal image, whatever resampling has made of them, in those colours.
    Orvo::Rows colorBitonal(Orvo::Rows rows) const;
    Orvo::Rows grayBitonal(Orvo::Rows rows) const;

    TemporaryCopy copy_;
    ReductionCache reductions_;
    Orvo::RgbaEntry background_;
    Orvo::RgbaEntry foreground_{255, 255, 255, 255};
    bool transparent_;
};

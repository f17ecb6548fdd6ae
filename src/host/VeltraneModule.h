#pragma once

#include <orvo/Exceptions.h>
#include <orvo/ImageFormatCodec.h>
#include <veltrane/Status.h>

#include <memory>
#include <new>
#include <vector>

#include "core/Failures.h"
#include "core/Session.h"

/// The codecs in the order of their registration, also those that the session has refused. It owns them.
class CodecList {
public:
    /// Takes the codec over unless it throws. A null codec, or one that is listed already, is ignored.
    void add(Orvo::ORVOSession* session, Orvo::ImageFormatCodec* codec);

    unsigned count() const { return static_cast<unsigned>(codecs_.size()); }
    Orvo::ImageFormatCodec* at(unsigned index) const { return index < count() ? codecs_[index].get() : nullptr; }

    /// The first codec of that class, or null.
    template <class Codec>
    Orvo::ImageFormatCodec* find() const {
        for (const auto& codec : codecs_)
            if (dynamic_cast<Codec*>(codec.get())) return codec.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<Orvo::ImageFormatCodec>> codecs_;
};

/// Brings the library up when the module is loaded, and down when it is unloaded. A shared object cannot refuse to
/// load, so after a failed start the module stays inert.
class VeltraneModule {
public:
    VeltraneModule() noexcept;
    ~VeltraneModule();

    static VeltraneModule& instance();

    CodecList& codecs() { return codecs_; }

private:
    void start();
    template <class Codec>
    void addBuiltIn();
    void stop();

    CodecList codecs_;
};

/// Runs the body of an export, which answers a status, and turns whatever it throws into one.
template <class Work>
long statusOf(Work&& work) noexcept {
    // A static object of the host may still call after the module object has been destroyed.
    if (!Orvo::ORVOSession::instance()) return Veltrane::Failure;
    try {
        return work();
    } catch (Orvo::ORVOException* failure) {
        const std::unique_ptr<Orvo::ORVOException> caught(failure);
        if (Orvo::ranOutOfMemory(failure)) return Veltrane::OutOfMemory;
    } catch (const std::bad_alloc&) {
        return Veltrane::OutOfMemory;
    } catch (long status) {
        if (status != Veltrane::Success) return status;
    } catch (...) {
    }
    return Veltrane::Failure;
}

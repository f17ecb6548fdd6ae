// The functions of libgeotiff that the module offers as its own: those that open a file and read its keys. The first
// call of any of them loads the library.

#include <cpl_serv.h>
#include <geo_normalize.h>
#include <geotiff.h>
#include <orvo/Export.h>
#include <xtiffio.h>

#include "codecs/tiff/GeoTiffLibrary.h"

extern "C" {

// Passes each call unchanged to the libgeotiff function of the same name, which LIBGEOTIFF
// supplies, and returns its result as it is. Nothing is checked or kept here, so ownership, null
// handling and error values are the library's. A caller opens a file with one of the XTIFF
// functions, hands the TIFF to GTIFNew, reads keys or a definition, and then calls GTIFFree before
// XTIFFClose, because the key set refers to the open TIFF. C linkage keeps the exported names
// unmangled, so that they match libgeotiff's own.
ORVO_API double GTIFAngleStringToDD(const char* angle, int unit) {
    return LIBGEOTIFF(GTIFAngleStringToDD)(angle, unit);
}

ORVO_API void GTIFDeaccessCSV() {
    LIBGEOTIFF(GTIFDeaccessCSV)();
}

// The text lies in a static buffer of the library, so a caller has to copy it before the next call
// overwrites it.
ORVO_API const char* GTIFDecToDMS(double angle, const char* axis, int precision) {
    return LIBGEOTIFF(GTIFDecToDMS)(angle, axis, precision);
}

ORVO_API void GTIFDirectoryInfo(GTIF* keys, int versions[3], int* keyCount) {
    LIBGEOTIFF(GTIFDirectoryInfo)(keys, versions, keyCount);
}

ORVO_API void GTIFFree(GTIF* keys) {
    LIBGEOTIFF(GTIFFree)(keys);
}

// Releases the names that the GTIFGet...Info functions hand out through `name`; they come from the
// library's allocator and must go back to it.
ORVO_API void GTIFFreeMemory(char* memory) {
    LIBGEOTIFF(GTIFFreeMemory)(memory);
}

ORVO_API int GTIFGetDatumInfo(int code, char** name, short* ellipsoid) {
    return LIBGEOTIFF(GTIFGetDatumInfo)(code, name, ellipsoid);
}

// The caller provides the structure and the library fills it, so the header compiled here has to
// agree with the loaded library on its layout.
ORVO_API int GTIFGetDefn(GTIF* keys, GTIFDefn* definition) {
    return LIBGEOTIFF(GTIFGetDefn)(keys, definition);
}

ORVO_API int GTIFGetEllipsoidInfo(int code, char** name, double* semiMajor, double* semiMinor) {
    return LIBGEOTIFF(GTIFGetEllipsoidInfo)(code, name, semiMajor, semiMinor);
}

ORVO_API int GTIFGetGCSInfo(int code, char** name, short* datum, short* meridian, short* unit) {
    return LIBGEOTIFF(GTIFGetGCSInfo)(code, name, datum, meridian, unit);
}

ORVO_API int GTIFGetPCSInfo(int code, char** name, short* projection, short* unit, short* geographicSystem) {
    return LIBGEOTIFF(GTIFGetPCSInfo)(code, name, projection, unit, geographicSystem);
}

ORVO_API int GTIFGetPMInfo(int code, char** name, double* longitude) {
    return LIBGEOTIFF(GTIFGetPMInfo)(code, name, longitude);
}

// `parameters` needs room for seven doubles.
ORVO_API int GTIFGetProjTRFInfo(int code, char** name, short* method, double* parameters) {
    return LIBGEOTIFF(GTIFGetProjTRFInfo)(code, name, method, parameters);
}

ORVO_API int GTIFGetUOMAngleInfo(int code, char** name, double* inDegrees) {
    return LIBGEOTIFF(GTIFGetUOMAngleInfo)(code, name, inDegrees);
}

ORVO_API int GTIFGetUOMLengthInfo(int code, char** name, double* inMeters) {
    return LIBGEOTIFF(GTIFGetUOMLengthInfo)(code, name, inMeters);
}

// Converts in place: with a tie point from pixel (0, 0) to (500000, 4000000) and a pixel scale of
// 10, (3, 2) becomes (500030, 3999980). The result is 0 if the file gives no usable
// transformation.
ORVO_API int GTIFImageToPCS(GTIF* keys, double* x, double* y) {
    return LIBGEOTIFF(GTIFImageToPCS)(keys, x, y);
}

ORVO_API int GTIFKeyCode(const char* name) {
    return LIBGEOTIFF(GTIFKeyCode)(name);
}

// `values` is untyped, so its size has to be worked out first from what GTIFKeyInfo reports. The
// result is the number of values copied, 0 for an absent key.
ORVO_API int GTIFKeyGet(GTIF* keys, geokey_t key, void* values, int index, int count) {
    return LIBGEOTIFF(GTIFKeyGet)(keys, key, values, index, count);
}

ORVO_API int GTIFKeyInfo(GTIF* keys, geokey_t key, int* size, tagtype_t* type) {
    return LIBGEOTIFF(GTIFKeyInfo)(keys, key, size, type);
}

ORVO_API char* GTIFKeyName(geokey_t key) {
    return LIBGEOTIFF(GTIFKeyName)(key);
}

ORVO_API int GTIFMapSysToPCS(int mapSystem, int datum, int zone) {
    return LIBGEOTIFF(GTIFMapSysToPCS)(mapSystem, datum, zone);
}

ORVO_API int GTIFMapSysToProj(int mapSystem, int zone) {
    return LIBGEOTIFF(GTIFMapSysToProj)(mapSystem, zone);
}

ORVO_API GTIF* GTIFNew(void* tiff) {
    return LIBGEOTIFF(GTIFNew)(tiff);
}

ORVO_API int GTIFPCSToImage(GTIF* keys, double* x, double* y) {
    return LIBGEOTIFF(GTIFPCSToImage)(keys, x, y);
}

// Splits a code into its parts: 32633, a UTM system on WGS 84, gives zone 33.
ORVO_API int GTIFPCSToMapSys(int code, int* datum, int* zone) {
    return LIBGEOTIFF(GTIFPCSToMapSys)(code, datum, zone);
}

ORVO_API void GTIFPrintDefn(GTIFDefn* definition, FILE* out) {
    LIBGEOTIFF(GTIFPrintDefn)(definition, out);
}

ORVO_API int GTIFProjToMapSys(int code, int* zone) {
    return LIBGEOTIFF(GTIFProjToMapSys)(code, zone);
}

ORVO_API int GTIFTagCode(const char* name) {
    return LIBGEOTIFF(GTIFTagCode)(name);
}

ORVO_API char* GTIFTagName(int tag) {
    return LIBGEOTIFF(GTIFTagName)(tag);
}

ORVO_API int GTIFTypeCode(const char* name) {
    return LIBGEOTIFF(GTIFTypeCode)(name);
}

ORVO_API char* GTIFTypeName(tagtype_t type) {
    return LIBGEOTIFF(GTIFTypeName)(type);
}

ORVO_API int GTIFValueCode(geokey_t key, const char* name) {
    return LIBGEOTIFF(GTIFValueCode)(key, name);
}

ORVO_API char* GTIFValueName(geokey_t key, int value) {
    return LIBGEOTIFF(GTIFValueName)(key, value);
}

ORVO_API TIFF* XTIFFClientOpen(const char* name, const char* mode, thandle_t client, TIFFReadWriteProc read,
                               TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
                               TIFFMapFileProc map, TIFFUnmapFileProc unmap) {
    return LIBGEOTIFF(XTIFFClientOpen)(name, mode, client, read, write, seek, close, size, map, unmap);
}

ORVO_API void XTIFFClose(TIFF* tiff) {
    LIBGEOTIFF(XTIFFClose)(tiff);
}

// The TIFF takes over the descriptor once it is open, and XTIFFClose closes it.
ORVO_API TIFF* XTIFFFdOpen(int descriptor, const char* name, const char* mode) {
    return LIBGEOTIFF(XTIFFFdOpen)(descriptor, name, mode);
}

ORVO_API TIFF* XTIFFOpen(const char* name, const char* mode) {
    return LIBGEOTIFF(XTIFFOpen)(name, mode);
}

// The library keeps the pointer and calls it whenever it looks for a table, so the function must
// outlive this call.
ORVO_API void gtSetCSVFilenameHook(const char* (*hook)(const char*)) {
    LIBGEOTIFF(gtSetCSVFilenameHook)(hook);
}

}  // extern "C"

/*
 * Builds a small TIFF file byte by byte, so its users need no library to make their input. REQUIRE
 * ends the process at the first false condition, and the writer relies on it for opening and
 * closing the file.
 */
#pragma once

/* For the test programs that stand alone, in C or in C++. */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* Unlike assert, this still evaluates its condition when NDEBUG is defined, so calls with effects
   may stand inside it. */
#define REQUIRE(condition)                                                  \
    do {                                                                    \
        if (!(condition)) {                                                 \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
            exit(EXIT_FAILURE);                                             \
        }                                                                   \
    } while (0)

/* Writes 2 x 2 pixels of 10 x 10 metres, whose upper-left corner lies at (500000, 4000000) in UTM zone 33N. */
static void writeGeoTiffSample(const char* path) {
    enum { Short = 3, Long = 4, Double = 12, Count = 9 };
    /* Numbers are written in the machine's own byte order, so the little-endian mark needs a
       little-endian machine. The directory starts at 100: 8 bytes of header, 72 of doubles, 16 of
       keys and 4 of pixels. */
    const uint32_t header[] = {0x002A4949, 100};
    const double scaleAndTiePoint[] = {10, 10, 0, 0, 0, 0, 500000, 4000000, 0};
    const uint16_t keys[] = {1, 1, 0, 1, 3072, 0, 1, 32633};
    const uint8_t pixels[] = {1, 2, 3, 4};
    const uint16_t count = Count;
    /* Offsets count from the start of the file: the scale lies at 8 and the tie point three
       doubles later, at 32. Any change to the arrays above moves them. */
    const struct {
        uint16_t tag, type;
        uint32_t count, valueOrOffset;
    } entries[Count] = {{256, Long, 1, 2},     {257, Long, 1, 2},      {258, Short, 1, 8},
                        {262, Short, 1, 1},    {273, Long, 1, 96},     {279, Long, 1, 4},
                        {33550, Double, 3, 8}, {33922, Double, 6, 32}, {34735, Short, 8, 80}};
    const uint32_t nextDirectory = 0;

    FILE* file = fopen(path, "wb");
    REQUIRE(file);
    fwrite(header, sizeof header, 1, file);
    fwrite(scaleAndTiePoint, sizeof scaleAndTiePoint, 1, file);
    fwrite(keys, sizeof keys, 1, file);
    fwrite(pixels, sizeof pixels, 1, file);
    fwrite(&count, sizeof count, 1, file);
    fwrite(entries, sizeof entries, 1, file);
    fwrite(&nextDirectory, sizeof nextDirectory, 1, file);
    REQUIRE(fclose(file) == 0);
}

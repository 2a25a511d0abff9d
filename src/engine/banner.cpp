/*
 * Sends the usage text in three pieces, a fixed block above, one line built at run time and a
 * fixed block below, so that the machine speed can stand inside the frame. The pieces must go out
 * in this order, and each brings its own line ends.
 */
#include "engine/banner.h"

#include "logs/output.h"
#include "logs/text_buffer.h"
#include "search/time_check.h"

namespace morvane {
namespace {

// The raw literal opens with a line break, so the banner starts with an empty line, and it closes
// with one, so the speed line begins at the left margin. Spaces count as they stand: a changed row
// must stay 74 characters wide to keep its right-hand star in place.
constexpr std::string_view ABOVE_SPEED_LINE = R"(
**************************************************************************
*                                                                        *
*                                                                        *
*          Chess engine Dalvora (Morvane) ver 1.64 (25-IV-2012)          *
*                       See README.md to learn more                      *
*                                                                        *
*                                                                        *
* Usage:                                                                 *
* === playing ===                                                        *
*  winboard -fcp "engine_executable -ht [size]" -fd "path_2_engine"      *
*                                                                        *
* Options                                                                *
*                                                                        *
*  -ht [size] - [size] specifies (megabytes) size of hashtables          *
*     recommended values : 9,24,38,62,67,91,105,120,129,166,225,262,325  *
*  -k  - forces sending kibitz info when playing on ICS                  *
*  -egtb [size] - enables EGTB usage. [size] specifies cache size for    *
*                 EGTB. There should also exist an environment variable  *
*                 EGTB4MORVANE, which contains path to EGTB files.       *
*                                                                        *
* === book building ===                                                  *
*  engine_executable -ht 1 -a [filename] -d [n]                          *
*                                                                        *
* Options                                                                *
*                                                                        *
*  a - add PGN file to opening book,                                     *
*      filename - name of PGN file                                       *
*  d - scannig games maximum n moves deep                                *
*      (if -d option omitted n=16 by dafault)                            *
*                                                                        *
* === sort index file ===                                                *
*  engine_executable -ht 1 -s                                            *
*                                                                        *
* === help info ===                                                      *
*  engine_executable -h                                                  *
*                                                                        *
*                                                                        *
)";

constexpr std::string_view BELOW_SPEED_LINE =
    "*                                                                        *\n"
    "*                                                                        *\n"
    "**************************************************************************\n";

}  // namespace

void print_help_banner() {
    text_buffer speed;
    // Left empty for an index of 0, which turns the speed line into a blank row of the frame.
    // Otherwise 20 characters of text and a number padded to 10 make 30, for an index of 1234 as
    // well.
    if (machine_speed_index != 0) speed.add("Machine speed index %10d", machine_speed_index);
    send_line(ABOVE_SPEED_LINE);
    // Three characters, 70 for the padded text and the closing star make 74, the width of the
    // frame. A longer text would not be cut but would push the star out.
    send_line(formatted("*  %-70s*\n", speed.c_str()));
    send_line(BELOW_SPEED_LINE);
}

}  // namespace morvane

// The test spec file (".cfg"), its relatives the engine and vehicle spec
// files, and the working copy "\ZGCURDAT.KVO" through which the current
// test passes between windows: reading them into the spec store, the
// channel setup and the notes blocks (OpenFile) and writing them
// (SaveFile).
//
// A test spec file, as this edition writes it (every line ended by CR LF):
//   1. a grave accent, "ZLG-KVO*2.00" and, for metric values, "-METRIC";
//   2. spec slots 0 to 285, one line each, unchanged;
//   3. 49 channel records of 7 lines: kind, in use (whole numbers written
//      " 2 "), name, sensor text, filtering (whole number), maximum
//      expected, spare (whole number);
//   4. the test, engine and vehicle notes, each followed by "-9999";
//   5. for the working copy and saves by name: the test, vehicle and engine
//      paths, then the records notes and the fifth notes block, each
//      followed by "-9999".
// Engine files hold "ZLG-KVO*2.00-ENGINE", slots 30 to 79, the engine notes
// and "-9999"; vehicle files "ZLG-KVO*2.00-VEHICLE", the vehicle notes and
// "-9999"; both then the three path lines for saves by name.
//
// A notes block is read line by line up to "-9999": lines that are blank
// after trimming are dropped, every other line is kept followed by CR LF
// (a last line at the end of the file without it). The reader also takes
// the older forms: a first line without the grave accent (four-item channel
// records), "ZLG-KVO*3.70", "ZLG-KVO*2.01" (slots 0 to 1500, 149 channel
// records), other editions' files (after the edition check) and the old
// 37-line format (LegacySpecFile.h).
#pragma once

#include "core/InputFile.h"
#include "core/SystemError.h"
#include "library/SpecFileMessages.h"
#include "library/SpecFileRead.h"
#include "library/SpecFileSave.h"
#include "library/TestFiles.h"

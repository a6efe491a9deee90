// The drives of this system: the mounted volumes as lsblk lists them
// (QStorageInfo when lsblk can not be run), lettered as core/Drives.h says,
// with DriveMap.txt of the program folder read at every look.
#pragma once

#include <string>
#include <vector>

#include "core/Drives.h"

class QByteArray;

namespace zl {

class QtDrives : public Drives {
public:
    // `programFolder` holds DriveMap.txt; `home` is drive "C" (the user's
    // home folder when empty).
    explicit QtDrives(std::string programFolder, std::string home = {});
    std::vector<Volume> volumes() override;

private:
    std::string programFolder_, home_;
};

// The mounted volumes of `lsblk --json` output (partitions inherit the
// removable and hot-plug flags of their disk); nothing for text that is
// not such output.
std::vector<Volume> VolumesFromLsblkJson(const QByteArray& json);

} // namespace zl

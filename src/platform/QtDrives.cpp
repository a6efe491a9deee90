/*
 * Builds the list of mounted volumes from the JSON tree that lsblk prints, or from Qt's storage
 * information when that list comes out empty, and passes it with the home folder and the drive map
 * entries to AssignDriveLetters. Both sources fill the same Volume fields, so the lettering does
 * not depend on which one answered. Nothing is kept between calls: each look runs lsblk and reads
 * the map file again.
 */
#include "platform/QtDrives.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

#include "core/InputFile.h"
#include "core/ProgramFolder.h"

namespace zl {

namespace {

// DriveMap.txt holds a few lines; a larger file is read only this far.
constexpr size_t kMaxDriveMapBytes = 64 * 1024;

// lsblk writes flags and sizes as JSON values in newer versions and as
// strings ("1", "0") in older ones.
bool flagOf(const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString() == QLatin1String("1") || v.toString() == QLatin1String("true");
    // A missing key or a JSON null ends up here too and gives 0, so an absent flag counts as not
    // set.
    return v.toInt() != 0;
}

std::uint64_t sizeOf(const QJsonValue& v)
{
    // JSON numbers arrive as doubles, which hold whole byte counts exactly up to 2^53. Zero and
    // negative values give 0.
    if (v.isDouble())
        return v.toDouble() > 0 ? static_cast<std::uint64_t>(v.toDouble()) : 0;
    bool ok = false;
    // Text that is not a plain number, and the empty text of a null value, clears ok and gives
    // size 0.
    const qulonglong n = v.toString().toULongLong(&ok);
    return ok ? n : 0;
}

std::string textOf(const QJsonValue& v) { return v.isString() ? v.toString().toStdString() : std::string(); }

// Walks the tree depth first, adding a device before its children. The flag is handed down: a disk
// with rm true makes its partition removable even when the partition's own rm is false.
void collect(const QJsonArray& devices, bool parentRemovable, std::vector<Volume>& out)
{
    for (const QJsonValue& d : devices) {
        const QJsonObject o = d.toObject();
        const bool removable = parentRemovable || flagOf(o.value(QLatin1String("rm")))
                               || flagOf(o.value(QLatin1String("hotplug")));
        std::string mount = textOf(o.value(QLatin1String("mountpoint")));
        if (mount.empty()) {
            // Newer versions may list every mount folder of a volume.
            const QJsonArray mounts = o.value(QLatin1String("mountpoints")).toArray();
            for (const QJsonValue& m : mounts)
                if (m.isString() && !m.toString().isEmpty()) {
                    mount = m.toString().toStdString();
                    break;
                }
        }
        // Keeps only real folders: unmounted devices have no mount text, and swap space is listed
        // as "[SWAP]". The children are visited in either case, since a disk is often unmounted
        // while its partitions are not.
        if (!mount.empty() && mount[0] == '/') {
            Volume v;
            v.mountFolder = mount;
            v.label = textOf(o.value(QLatin1String("label")));
            v.fileSystem = textOf(o.value(QLatin1String("fstype")));
            v.sizeBytes = sizeOf(o.value(QLatin1String("size")));
            v.removable = removable;
            out.push_back(std::move(v));
        }
        collect(o.value(QLatin1String("children")).toArray(), removable, out);
    }
}

std::vector<Volume> volumesFromLsblk()
{
    const QString lsblk = QStandardPaths::findExecutable(QStringLiteral("lsblk"));
    if (lsblk.isEmpty())
        return {};
    QProcess p;
    p.start(lsblk, {QStringLiteral("--json"), QStringLiteral("--bytes"), QStringLiteral("--output"),
                    QStringLiteral("NAME,MOUNTPOINT,LABEL,SIZE,FSTYPE,RM,HOTPLUG")});
    // The wait fails when lsblk cannot start or takes over 5 seconds. A process still running is
    // killed and waited for, so that the QProcess is not destroyed while its child runs.
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return VolumesFromLsblkJson(p.readAllStandardOutput());
}

std::vector<Volume> volumesFromStorageInfo()
{
    std::vector<Volume> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        Volume v;
        v.mountFolder = s.rootPath().toStdString();
        v.label = s.name().toStdString();
        v.fileSystem = s.fileSystemType().toStdString();
        // Qt reports an unknown size as -1, which would turn into a huge number if cast unchecked.
        v.sizeBytes = s.bytesTotal() > 0 ? static_cast<std::uint64_t>(s.bytesTotal()) : 0;
        // Without lsblk the usual mount folders of removable media tell.
        v.removable = v.mountFolder.rfind("/media/", 0) == 0 || v.mountFolder.rfind("/run/media/", 0) == 0;
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace

std::vector<Volume> VolumesFromLsblkJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    std::vector<Volume> out;
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    // Top-level devices have no parent to inherit from, so the walk starts with false. A missing
    // "blockdevices" key reads as an empty array and gives no volumes.
    collect(doc.object().value(QLatin1String("blockdevices")).toArray(), false, out);
    return out;
}

QtDrives::QtDrives(std::string programFolder, std::string home)
    : programFolder_(std::move(programFolder)), home_(std::move(home))
{
}

std::vector<Volume> QtDrives::volumes()
{
    std::vector<Volume> mounted = volumesFromLsblk();
    // This also covers an lsblk that ran well but listed no mounted folder.
    if (mounted.empty())
        mounted = volumesFromStorageInfo();
    std::vector<DriveMapEntry> map;
    if (!programFolder_.empty()) {
        // A map file that cannot be opened or read is no error: the map stays empty and the
        // letters are assigned without it.
        InputFile f = InputFile::open(resolveProgramPath(programFolder_, kDriveMapFile));
        std::string bytes;
        if (f.ok() && f.readStart(bytes, kMaxDriveMapBytes))
            map = ParseDriveMap(bytes);
    }
    return AssignDriveLetters(home_.empty() ? QDir::homePath().toStdString() : home_, std::move(mounted), map);
}

} // namespace zl

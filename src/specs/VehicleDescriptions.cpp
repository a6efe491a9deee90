/*
 * Keeps saved vehicle descriptions in one text file of four-line records, a name followed by three
 * values. Saving, deleting and recalling each read the file afresh, so no list is held between
 * calls. Saving and deleting change the list in memory and then write the whole file back, which
 * is why a file that exists but can not be read whole stops them before any writing.
 */
#include "specs/VehicleDescriptions.h"

#include <filesystem>

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {
constexpr const char* kVehicleFile = "\\VehcDesc.TXT";
const std::string CR = "\r";
}

std::vector<VehicleDescription> ParseVehicleDescriptions(std::string_view bytes)
{
    std::vector<VehicleDescription> out;
    TextReader r = TextReader::fromBytes(std::string(bytes));
    while (!r.eof()) {
        VehicleDescription d;
        r.readLine(d.name);
        // readLine stands left of the && so that it runs for each value even after one has failed;
        // a single failed read leaves the record marked incomplete.
        for (auto& v : d.values)
            d.complete = r.readLine(v) && d.complete;
        out.push_back(std::move(d));
    }
    return out;
}

// Gives no list unless the file was read whole. The optional `look` tells the caller why, which
// lets it treat a file that is not there yet differently from one that can not be used.
std::optional<std::vector<VehicleDescription>> ReadVehicleDescriptions(const ProgramState& s, FileLook* look)
{
    std::string bytes;
    const FileLook found = readFile(s.path(kVehicleFile), bytes, kVehicleFileLimit);
    if (look)
        *look = found;
    if (!found.whole())
        return std::nullopt;
    return ParseVehicleDescriptions(bytes);
}

std::string VehicleFileProblemText(const ProgramState& s, const FileLook& look, const std::string& consequence)
{
    return FileProblemText(s.path(kVehicleFile), look, consequence);
}

// Names match without regard to case or outer blanks, and the first match wins. The result points
// into `list`, so it must not outlive that list or a change to it.
const VehicleDescription* FindVehicleDescription(const std::vector<VehicleDescription>& list, std::string_view name)
{
    for (auto& d : list)
        if (EqualsNoCase(Trim(d.name), Trim(name)))
            return &d;
    return nullptr;
}

std::string VehicleSettingsText(const VehicleDescription& d, const std::array<std::string, 3>& captions)
{
    std::string t;
    for (int i = 0; i < 3; ++i)
        t += "   " + captions[i] + " = " + d.values[i] + CR;
    return t;
}

std::vector<VehicleDescription> CompleteVehicleDescriptions(const std::vector<VehicleDescription>& list)
{
    std::vector<VehicleDescription> out;
    for (const auto& d : list)
        if (d.complete)
            out.push_back(d);
    return out;
}

// `position` counts from 0 among the complete records only, in file order, so it must come from a
// list filtered by CompleteVehicleDescriptions. Incomplete records are not written back either.
DeleteVehicleResult DeleteVehicleDescription(const ProgramState& s, Dialogs& dialogs, int position)
{
    const std::string path = s.path(kVehicleFile);
    FileLook look;
    const auto list = ReadVehicleDescriptions(s, &look);
    if (!list) {
        dialogs.message(look.missing() ? "There are no saved Vehicle Descriptions, so there is nothing to delete."
                                       : FileProblemText(path, look, "Nothing was deleted."),
                        MsgButtons::OK, MsgIcon::Exclamation, "Delete Vehicle Description");
        return look.missing() ? DeleteVehicleResult::NoFile : DeleteVehicleResult::Failed;
    }
    TextWriter w;
    int k = 0;
    for (const auto& r : CompleteVehicleDescriptions(*list)) {
        // The counter advances for the skipped record too, so exactly one record can match:
        // position 1 of A, B, C leaves A and C.
        if (k++ == position)
            continue;
        w.line(r.name);
        for (const auto& v : r.values)
            w.line(v);
    }
    std::string error;
    // The write is given the same size limit as the read, so the two must be changed together.
    if (!w.commit(path, &error, kVehicleFileLimit)) {
        dialogs.message("The Vehicle Description could not be deleted from " + ShownPath(path) + ":" + CR + error,
                        MsgButtons::OK, MsgIcon::Exclamation, "Delete Vehicle Description");
        return DeleteVehicleResult::Failed;
    }
    return DeleteVehicleResult::Deleted;
}

SaveVehicleResult SaveVehicleDescription(const ProgramState& s, Dialogs& dialogs, const VehicleDescription& d,
                                         const std::array<std::string, 4>& captions)
{
    // The order here must match `captions`, since the same index picks the field and the name
    // shown for it.
    const std::array<const std::string*, 4> fields{&d.name, &d.values[0], &d.values[1], &d.values[2]};
    for (int i = 0; i < 4; ++i) {
        // Trimming serves only this test: a field of blanks counts as empty, but an accepted text
        // is stored with its blanks.
        if (Trim(*fields[i]).empty()) {
            dialogs.message(captions[i] + " must be filled in before you can save this Vehicle Description.");
            return SaveVehicleResult::Blank;
        }
    }
    FileLook look;
    auto list = ReadVehicleDescriptions(s, &look);
    // A missing file just means an empty list, and the first save creates it. With any other
    // failure, going on would replace the existing records with this one alone.
    if (!list && !look.missing()) {
        dialogs.message(FileProblemText(s.path(kVehicleFile), look, "Nothing was saved."));
        return SaveVehicleResult::Failed;
    }
    std::vector<VehicleDescription> records = list ? *list : std::vector<VehicleDescription>{};
    // The first caption belongs to the name, so the settings text takes the remaining three.
    const std::array<std::string, 3> valueCaptions{captions[1], captions[2], captions[3]};
    bool replaced = false;
    for (auto& r : records) {
        if (!EqualsNoCase(Trim(r.name), Trim(d.name)))
            continue;
        MsgAnswer a = dialogs.message("This name (" + d.name + ") already exists, with settings:" + CR + CR +
                                          VehicleSettingsText(r, valueCaptions) + CR + CR +
                                          "Do you want to overwrite its settings with these new ones?",
                                      MsgButtons::YesNo, MsgIcon::None, "Overwrite Saved Settings with Same Name?");
        // Declining leaves the file untouched, as nothing has been written yet.
        if (a != MsgAnswer::Yes) {
            dialogs.message("You must change the Vehicle Description before you can save these settings.");
            return SaveVehicleResult::Declined;
        }
        // The whole record is replaced in its place, so the name takes on the new spelling and
        // blanks as well.
        r = d;
        replaced = true;
        // Only the first match is replaced. FindVehicleDescription also stops at the first, so a
        // later recall gets the new settings even if the file holds the name twice.
        break;
    }
    if (!replaced)
        records.push_back(d);
    TextWriter w;
    for (auto& r : records) {
        w.line(r.name);
        for (auto& v : r.values)
            w.line(v);
    }
    std::string error;
    if (!w.commit(s.path(kVehicleFile), &error, kVehicleFileLimit)) {
        dialogs.message("The Vehicle Description could not be saved in " + ShownPath(s.path(kVehicleFile)) + ":" + CR + error);
        return SaveVehicleResult::Failed;
    }
    return SaveVehicleResult::Saved;
}

std::optional<std::array<std::string, 3>> RecallVehicleDescription(const ProgramState& s, Dialogs& dialogs,
                                                                   const std::string& name,
                                                                   const std::array<std::string, 3>& captions)
{
    FileLook look;
    auto list = ReadVehicleDescriptions(s, &look);
    if (!list) {
        // A missing file passes without a message, since having no saved descriptions is no error
        // here.
        if (look.unusable())
            dialogs.message(FileProblemText(s.path(kVehicleFile), look, "No saved Vehicle Description is used."));
        return std::nullopt;
    }
    const VehicleDescription* d = FindVehicleDescription(*list, name);
    if (!d)
        return std::nullopt;
    MsgAnswer a = dialogs.message("Do you want to use the settings already saved for this Vehicle Description, '" +
                                      name + "'?" + CR + CR + VehicleSettingsText(*d, captions),
                                  MsgButtons::YesNo, MsgIcon::None, "Use These Saved Settings?");
    if (a != MsgAnswer::Yes)
        return std::nullopt;
    // Returns a copy, because `d` points into the list that ends with this function. An empty
    // result covers no file, no match and a refusal alike.
    return d->values;
}

} // namespace zl

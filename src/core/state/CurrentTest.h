// Which test is current, its linked files, change flags and the file
// requests to the test library.
#pragma once

#include <string>

namespace zl {

struct CurrentTest {
    std::string CurrentTestPath, CurrentTestName, CurrentTestFolder;
    std::string EngineFilePath, EngineFileName, VehicleFilePath, VehicleFileName;
    int TestChanged = 0;
    int TestChangedSaved = 0;
    int EngineChanged = 0;
    int VehicleChanged = 0;
    int TestLoaded = 0;
    int SpecsEdited = 0;
    std::string TestDate, TestTime;
};

struct FileRequests {
    int SpecFileKind = 0;
    int SaveMode = 0;
    int UseAdvancedDialog = 0;
    std::string WorkFilePath;
    int FileOpFailed = 0;
    int FileCheckResult = 0;
    int FileFormatCheck = 0;
    int ExternalDriveMode = 0;
    std::string ExternalDriveRoot = "A:\\";
    int UseExampleFolders = 0;
    std::string LastDialogFolder;
    std::string ExternalFilePath;
    std::string EnteredName;
};

} // namespace zl

// Names for the numbers that stand for meanings across the program: the
// entries of the preference table (Preferences::Pref), the spec sections and
// the spec items read in many places, the modes of OpenFile, the torque
// measurement methods, the dyno types and the logger types. The values are
// the ones stored in the files; only the names are new.
#pragma once

namespace zl {

// ---- Preference entries: Pref[kPref...] is the list index chosen in that
// choice list of the Preferences window. -------------------------------------
constexpr int kPrefFloppyDrive = 0;             // external drive letter, 0 = "A:"
constexpr int kPrefHistoryGraphTitle = 1;       // 1 = engine number, when there is one
constexpr int kPrefHistoryLogSize = 2;          // 25 x (choice + 1) rows
constexpr int kPrefTqHpDecimals = 3;            // decimals of torque and power
constexpr int kPrefAutoEditNoise = 4;           // 1 = edit out noise of new data
constexpr int kPrefAutoscaleNewGraph = 5;       // 0 = yes
constexpr int kPrefPrinterFont = 6;
constexpr int kPrefRequireEngineNumber = 7;     // 0 = yes
constexpr int kPrefPrintedGraphWidth = 8;
constexpr int kPrefMainGraphThick = 9;          // 1 = thick lines
constexpr int kPrefMainRpmIncrement = 10;       // 100, 200, 250, 400, 500
constexpr int kPrefMainFilterLevel = 11;        // none, light, medium, heavy
constexpr int kPrefRunSummary = 12;             // 0 = display the run summary
constexpr int kPrefLaptopGraph = 13;
constexpr int kPrefWarnRunNumbers = 14;
constexpr int kPrefTqHpUnits = 15;              // ft lbs/HP, Nm/kW, Nm/HP, oz in/HP
constexpr int kPrefMatchTimeSlip = 16;          // 0 none, 1 E.T., 2 E.T. and 60 ft
constexpr int kPrefCheckOtherPorts = 17;
constexpr int kPrefSummaryAltitude = 18;        // 0 density, 1 dry density altitude
constexpr int kPrefWheelbase = 19;              // 40 .. 200 inches in steps of 5
constexpr int kPrefAllowCalCorrection = 20;     // 1 = recorded channels take corrections
constexpr int kPrefRpmGraphSpecs = 21;          // 1 = increments/filtering of the main screen
constexpr int kPrefChassisTorqueAtRolls = 22;   // 1 = torque at the rollers
constexpr int kPrefHighResDynoRpm = 23;
constexpr int kPrefResizeReadings = 24;
constexpr int kPrefEngineRpmCalculated = 25;
constexpr int kPrefRpmTo60000 = 26;             // 1 = engine RPM up to 60000
constexpr int kPrefConfigEnginePpr = 27;
constexpr int kPrefWarnNotDynoRun = 28;
constexpr int kPrefMinimumEt = 29;              // 0 = not used, k = 3 + k seconds
constexpr int kPrefSameTqHpScale = 30;          // 0 = yes
constexpr int kPrefOpticalIsolator = 31;
constexpr int kPrefTestRunLog = 32;
constexpr int kPrefDivideBy2Ipu = 33;
constexpr int kPrefNmb2BaudRate = 34;
constexpr int kPrefTorvaspVersion = 35;
constexpr int kPrefMetric = 36;                 // 1 = metric units for the program
constexpr int kPrefMetricEngine = 37;           // 1 = metric engine inputs
constexpr int kPrefEmailProgram = 38;
constexpr int kPrefFrequencyEdge = 39;
constexpr int kPrefFrequencyHoldoff = 40;
constexpr int kPrefAutoSave = 41;               // 0 yes, 1 no, 2 yes with refresh
constexpr int kPrefFastReadings = 42;
constexpr int kPrefUseLogo = 43;
constexpr int kPrefAbsorberInertia = 44;        // 1 = absorber dyno corrects for engine inertia
constexpr int kPrefShowComparison = 45;
constexpr int kPrefDragSimulation = 46;         // 0 no, 1 quarter mile, 2 eighth mile
constexpr int kPrefFanOffAtExit = 47;
constexpr int kPrefReduceGraphHeight = 48;
constexpr int kPrefDualCursors = 49;
constexpr int kPrefBsfcFuel = 50;               // 0 first, 1 first + second, 2 first - second
constexpr int kPrefReducePrintedGraph = 51;
constexpr int kPrefGraphBorderShift = 52;
constexpr int kPrefGraphBorderSpacing = 53;
constexpr int kPrefBackupReminder = 54;
constexpr int kPrefLargePeaks = 55;
constexpr int kPrefUsbWeatherStation = 56;
constexpr int kPrefDriveshaftMph = 57;          // 0 = yes
// 1: Current Readings' frames for Windows 7; a stopped USB stream shows its
// closing frame.
constexpr int kPrefWindows7Fix = 58;
constexpr int kPrefDynoPowerSignal = 59;        // 1 = a power signal gives the dyno torque

// ---- Spec sections (SpecLayout::slot(section, item)) --------------------------
constexpr int kSpecLogger = 1;
constexpr int kSpecEngine = 2;
constexpr int kSpecConditions = 3;
constexpr int kSpecVehicle = 4;
constexpr int kSpecDyno = 6;

// Items read in many places.
constexpr int kLoggerTypeItem = 0;              // logger section: the logger type
constexpr int kLoggerWeatherSourceItem = 1;     // logger section: 3 = the box's own sensors
constexpr int kEngineNumberItem = 41;           // engine section: the engine number
constexpr int kEngineUnitMarkItem = 49;         // engine section: "METRIC" or "ENGLISH", its lengths' units
constexpr int kWeatherInputItem = 0;            // test conditions: kind of weather readings
constexpr int kRunTypeItem = 7;                 // test conditions: type of run
constexpr int kCorrectionStandardItem = 12;     // test conditions: correction standard
constexpr int kInertiaCorrectionItem = 13;      // test conditions: 1 = correct for engine inertia
constexpr int kTorqueMethodItem = 54;           // dyno: torque measurement method
constexpr int kDynoTypeItem = 61;               // dyno: the dyno type
constexpr int kDynoRatioItem = 62;              // dyno: dyno/engine gear ratio

// Run type (test conditions item 7) that measures torque and power on the dyno.
constexpr int kRunTypeDynoTorque = 3;

// ---- Torque measurement methods (dyno item 54) --------------------------------
constexpr int kTorqueInertia = 0;               // inertia and acceleration
constexpr int kTorqueArm = -97;                 // absorber with a torque arm
constexpr int kTorquePump = -98;                // hydraulic pump pressure
constexpr int kTorqueMeasured = -99;            // treated as a measured torque, like the arm

// ---- Dyno types (dyno item 61) ------------------------------------------------
constexpr int kDynoDirectDrive = 0;             // "Engine, direct drive"
constexpr int kDynoWithClutch = 1;              // "Engine, with clutch"
constexpr int kDynoNoClutch = 2;                // "Engine, no clutch"
constexpr int kDynoChassis = 3;                 // "Chassis Dyno"
constexpr int kDynoChassisNoRpm = 4;            // "Chs. Dyno, no eng RPM"
// A dyno type above this one is a chassis dyno.
constexpr int kDynoLastEngineType = kDynoNoClutch;

// ---- Logger types (logger item 0) ---------------------------------------------
constexpr int kLoggerNone = -1;
constexpr int kLogger3Channel = 0;
constexpr int kLogger4Channel = 1;              // "4 Channel Zephlog"
constexpr int kLoggerZephlog2 = 2;              // "Zephlog II"
constexpr int kLogger14Channel = 3;
constexpr int kLoggerUsb = 4;                   // Zephlog III USB box
constexpr int kLoggerUsbMini = 5;               // the small USB box
constexpr int kLoggerInternalWeather = 6;       // the box with internal weather sensors
constexpr int kLoggerEz = 7;                    // Zephlog EZ

// ---- OpenFile modes -----------------------------------------------------------
constexpr int kOpenDialog = 0;                  // the Open-a-test dialog picks the test
constexpr int kOpenWorkingCopy = 1;             // the working copy into the current test
constexpr int kOpenPreview = 2;                 // WorkFilePath into the other store
constexpr int kOpenWorkFile = 3;                // WorkFilePath into the current test
constexpr int kOpenOverlay = 6;                 // a graph overlay of CurrentTestFolder
constexpr int kOpenFileList = 12;               // slots 0..131 into the other store, silently
constexpr int kOpenFilterStore = 13;            // specs and notes into the other store, silently

} // namespace zl

// The program-wide values, in one object made once by main and handed by
// reference to every module and window. Members keep the names the program
// has always used for them, grouped by the part of the program that owns
// them.
#pragma once

#include <string>

#include "core/ProgramFolder.h"
#include "core/SpecLayout.h"
#include "core/StepGate.h"
#include "core/state/CalcState.h"
#include "core/state/ChannelSetup.h"
#include "core/state/ChoiceLists.h"
#include "core/state/CommsState.h"
#include "core/state/ConfigState.h"
#include "core/state/CurrentTest.h"
#include "core/state/DataHeaders.h"
#include "core/state/ResultsSummary.h"
#include "core/state/Edition.h"
#include "core/state/GraphState.h"
#include "core/state/Handshake.h"
#include "core/state/HistoryLog.h"
#include "core/state/LibraryBrowse.h"
#include "core/state/LiveState.h"
#include "core/state/LoggerScreenState.h"
#include "core/state/MailState.h"
#include "core/state/OutputState.h"
#include "core/state/Preferences.h"
#include "core/state/ReportState.h"
#include "core/state/Results.h"
#include "core/state/SpecScreens.h"
#include "core/state/SpecStore.h"
#include "core/state/TrackMapState.h"
#include "core/state/UsbState.h"
#include "core/state/WeatherState.h"

namespace zl {

struct ProgramState {
    std::string programFolder;     // native path of the program folder
    // The folders read to match names without regard to case, kept while
    // they stay as they were (a lookup through a const state keeps them too).
    mutable FolderListings listings;

    // The steps of the live readings, the device handlers and the windows'
    // commands, one at a time (core/StepGate.h). First, so that it goes
    // last: what the other members hold may tell it that it goes.
    StepGate steps;

    EditionState edition;
    SpecLayout layout;
    SpecStore specs;
    CurrentTest test;
    FileRequests files;
    Preferences prefs;
    HistoryLog history;
    LibraryBrowse browse;
    ConfigState config;
    Handshake ui;
    RequestFlags flags;
    StartupState startup;
    Results results;
    RunsAndLaps runs;
    DataHeaders dat;
    ResultsSummary summary;
    CalcState calc;
    ChannelSetup channels;
    OutputState output;
    ChoiceListState choices;
    CommsState comms;
    ReportState report;
    GraphState graph;
    SpecScreenState specScreens;
    LoggerScreenState logger;
    TrackMapState map;
    MailState mail;
    LiveState live;
    UsbState usb;
    WeatherState weather;
    SoundState sound;

    // A program path ("\TEXT\WARNING.TXT") as a native path.
    std::string path(std::string_view programPath) const;
};

} // namespace zl

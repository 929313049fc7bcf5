#pragma once
// What sets one edition of the recorder apart from the other, as one record the shared modules
// are given: its program and settings file names, the layout of its settings file, how its
// recordings are named, which windows and features it has, how its windows describe things, and
// the behaviour objects that do its own work (recording path, properties, conversion, format
// dialog). Each module takes the part it needs; no module tests which edition it runs in.
#include "config/AppSettings.h"
#include "config/SettingsLocation.h"

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// New recordings are named prefix + number (at least three digits) + the format's extension; a
// number is taken when a file of that stem exists with the extension of any of the formats.
struct RecordNaming {
    std::string prefix;
    std::vector<OutputFormat> formats;
};

// The features an edition offers beyond plain recording.
struct EditionFeatures {
    bool thresholdMode = true;        // voice-activated pause, split and stop, and its dialog
    bool soundBoost = true;           // the boost of the captured blocks, and its dialog
    bool hintWindow = true;           // the player's floating hint over the position knob
    bool listKeys = true;             // Enter, Esc and Delete in the file list and the player
    bool typedGenre = false;          // the tag editor's genre may be typed (a name not in the table is 255)
    bool multiRowSelection = true;    // the file list selects a range of rows, or one row at a time
    bool selectionStopsPlayer = true; // selecting a file ends the player's playback of the last one
    int playerPositionTickMs = 100;   // how often the player shows the position
    size_t tagCommentBytes = 30;      // the tag editor shows the comment up to this many bytes
    bool tagSaveSurvivesSelection = true; // false: each selection leaves Save disabled until an edit
    bool tagRefillsOnShow = true; // showing the tag editor refills it from the file or the block just saved
    bool tagRecordings =
        true; // a finished recording is tagged with its start and source (a setting may say no)
    bool sourceChoice = true; // the source menu: any source of the server, or an input and an output mixed
    bool percentLevelSlider = false; // the level slider moves in whole percents over 130 pixels
    // The recording options: name templates, the recording schedule and its command words.
    bool recordingOptions = true;
};

// What an edition does its own way is behaviour the program's entry builds and hands in through
// the edition: each is a small interface with one implementation per edition, so no shared
// module asks which edition it runs in.
class RecordingPathFactory; // how a recording reaches its file (app/RecordingPath.h)
class PropertiesReader;     // how a file's properties are read from its headers (files/Prop.h)
class EditionWindows;       // its format dialog, format line and conversion run (app/EditionWindows.h)

// How the file list converts a WAV file to MP3: the menu item's caption and which files it takes.
class ConversionRules {
public:
    virtual ~ConversionRules() = default;
    // The convert item's caption for the MP3 settings.
    virtual std::string caption(const AppSettingsData& s) const = 0;
    // Whether a WAV file of this sample width and rate can be converted.
    virtual bool converts(int bitsPerSample, int sampleRateHz) const = 0;
};

// The words of the main window's status and minimised title, and its fixed messages.
struct EditionTexts {
    const char* monitoring = "Monitoring";
    const char* recording = "Recording";
    const char* completing = "Saving"; // a stopped recording's file is still being completed
    const char* pause = "Pause";
    const char* playing = "Playing";
    const char* stopKey = " Stop-F9"; // after the time in the minimised title
    const char* cdRomFolder = QT_TRANSLATE_NOOP("Transport", "无法保存到CD-ROM驱动器！");
    const char* stopQuestion = QT_TRANSLATE_NOOP("Edition", "您确定要中断录制吗?"); // closing while recording
    const char* folderDialogTitle = QT_TRANSLATE_NOOP("Edition", "浏览文件夹");
    // After the target's name when a conversion's target exists.
    const char* convertTargetExists = " already exists.\rDo you want to overwrite it?";
    const char* listDateHeader = QT_TRANSLATE_NOOP("TForm2", "日期          时间");
    // Before the player's total time, in one label; empty: a label of its own says what it is.
    const char* playerTotalTimePrefix = "";
    const char* tagGenreLabel = QT_TRANSLATE_NOOP("Edition", "流派");
    // The file list's questions: a rename onto an existing name (%1 the new name) and the delete
    // of one file (%1 its name).
    const char* tagCdRomFolder = "Could not save to the CDROM drive"; // the tag editor's Save
    const char* renameExists = QT_TRANSLATE_NOOP("Edition", "%1 已存在。\r你想替换它吗?");
    const char* deleteOne = QT_TRANSLATE_NOOP("Edition", "你确定要删除选中的文件 %1?");
    // The main window's source and folder hints: this word, a carriage return, then the value.
    const char* sourceHint = "Recording Audio Source (Device) :";
    const char* folderHint = "Output Folder: ";
    const char* cannotCreateFolder = "Can not create "; // followed by the folder
    // At start-up when the sound server offers no source at all.
    const char* noSource = QT_TRANSLATE_NOOP("Edition", "请选择并启用音频源！");
    // Shown before the program starts itself again on a new default source; empty: nothing.
    const char* restartNotice = "";
    // Record refused on a source without 16-bit stereo at 44.1 kHz, %1 being its name; empty:
    // the capture just stays closed and Record does nothing.
    const char* unusableSource = "";
};

struct Edition {
    std::string programName;      // the executable's name, also the name of its command socket
    std::string settingsFileName; // beside the program
    std::string configFolderName; // under $XDG_CONFIG_HOME when the program's folder is read-only
    // A renamed copy of the program keeps its settings in <its name>.ini instead.
    bool settingsFollowProgramName = false;
    const SettingsLayout* settings = nullptr;
    RecordNaming naming;
    EditionFeatures features;
    EditionTexts texts;

    // Its behaviour. The models' part is set by the edition's record; the windows' part by the
    // program's entry (StandardProgramEdition, ClassicProgramEdition), which adds what needs the
    // windows.
    std::shared_ptr<const RecordingPathFactory> recording;
    // Properties from the files' own headers; none: from the media library and the Ogg tool.
    std::shared_ptr<const PropertiesReader> properties;
    std::shared_ptr<const ConversionRules> conversion;
    // The elapsed time as the main window and the minimised title show it.
    std::string (*elapsedText)(float seconds) = nullptr;
    std::shared_ptr<const EditionWindows> windows;
};

// velqoron: every format, "record" names, velqoron.ini, every feature; its recordings go through
// the converting capture and the sinks, its properties come from the media library, it converts
// with the encoder program and shows the time as H:MM:SS.T.
const Edition& StandardEdition();

// Which settings file the edition reads and writes for a program in programFolder; an installed
// program (whose folder is not the user's) keeps it under the configuration home.
SettingsLocation EditionSettingsLocation(const Edition& edition, const std::string& programFolder);
SettingsLocation EditionSettingsLocation(const Edition& edition, const std::string& programFolder,
                                         bool installed);

// Whether the file list shows a file of this name: its extension, upper-cased, is one of the
// edition's formats.
bool IsEditionFile(const Edition& edition, const std::string& name);

// An edition's text with its %1 replaced by arg, translated as EditionText does.
std::string EditionText(const char* text, const std::string& arg);

// An edition's text as the window shows it: its translation in the window's language (texts
// marked in the "Edition" context), else the text itself.
std::string EditionText(const char* text);

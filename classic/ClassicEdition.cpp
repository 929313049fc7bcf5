/*
 * Describes the classic edition: the settings keys in their read and write order, the defaults,
 * the feature switches, and the texts marked for translation, together with the objects that name
 * recordings, read file properties and decide what can be converted. ClassicEdition builds one
 * Edition on its first call and returns it from then on. It points at the layout from
 * ClassicSettingsLayout, which is likewise built once as a static.
 */
#include "classic/ClassicEdition.h"

#include "classic/ClassicCapture.h"
#include "classic/ClassicRecording.h"
#include "classic/ClassicTexts.h"
#include "classic/MP3Info.h"

#include <QtGlobal>

#include <array>

namespace {

using S = AppSettingsData;

// The keys in the order they are read and written. There are no keys for OGG, FLAC, the player
// volume, the file list's visibility, sound boost or threshold mode.
const std::array<SettingsKey, 19> kClassicKeys{{
    {"文件夹", "名称", &S::Folder},
    {"录制设置", "Wav", FormatFlag{OutputFormat::Wav}},
    {"录制设置", "每秒采样", &S::SampleRate},
    {"录制设置", "比特", &S::BitsPerSample},
    {"录制设置", "声道", &S::Channels},
    {"录制设置", "MP3", FormatFlag{OutputFormat::Mp3}},
    {"录制设置", "比特率", &S::Mp3BitRate},
    {"录制设置", "模式", &S::Mp3Mode},
    {"录制设置", "VBR", &S::Mp3Vbr},
    {"录制设置", "最小比特率", &S::Mp3MinBitRate},
    {"录制设置", "最大比特率", &S::Mp3MaxBitRate},
    {"录制设置", "VBR质量", &S::Mp3Quality},
    {"录制设置", "版权", &S::Mp3Copyright},
    {"录制设置", "原始", &S::Mp3Original},
    {"录制设置", "专用", &S::Mp3Private},
    {"录制设置", "WMA", FormatFlag{OutputFormat::Wma}},
    {"录制设置", "WMA速率", &S::WmaBitRate},
    {"录制设置", "WMA声道", &S::WmaChannels},
    {"设置", "类别", &S::SortOrder},
}};

// Starts from the AppSettingsData defaults and changes only the folder and the three MP3 VBR
// fields; everything else keeps its default.
AppSettingsData classicDefaults() {
    AppSettingsData d;
    // An empty folder: the output folder then becomes the user's music folder, as in the other
    // edition (a drive root means nothing here).
    d.Folder.clear();
    d.Mp3MinBitRate = 32;
    d.Mp3MaxBitRate = 320;
    d.Mp3Quality = 0;
    return d;
}

// The encoder library takes 16-bit WAV at any rate.
class EncoderLibraryRules : public ConversionRules {
public:
    std::string caption(const AppSettingsData& s) const override { return ClassicConvertCaption(s); }
    // Only 16-bit input converts; the channel count is ignored.
    bool converts(int bits, int) const override { return bits == 16; }
};

// hh:mm:ss, the seconds truncated.
std::string wholeSeconds(float seconds) {
    // Rounding to whole milliseconds absorbs float error before ElapsedText truncates to seconds.
    // For example, 3 s stored as 2.9999998 gives 2999.9998 + 0.5, which is 3000 ms and shows as
    // 00:00:03. 59.9 s gives 59900 ms and shows as 00:00:59.
    return ElapsedText(static_cast<int64_t>(seconds * 1000.0f + 0.5f));
}

} // namespace

const SettingsLayout& ClassicSettingsLayout() {
    // Built on the first call; every later call returns the same object, whose address the Edition
    // keeps.
    static const SettingsLayout layout{kClassicKeys, classicDefaults()};
    return layout;
}

const Edition& ClassicEdition() {
    // The fields are positional and must follow the order of Edition's declaration. The designated
    // feature and text initializers must also keep their members' declaration order.
    static const Edition edition{
        "velqoron-classic",
        "velqoron-classic.INI",
        "velqoron",
        false,
        &ClassicSettingsLayout(),
        {"录制", {OutputFormat::Wav, OutputFormat::Mp3, OutputFormat::Wma}},
        EditionFeatures{.thresholdMode = false,
                        .soundBoost = false,
                        .hintWindow = false,
                        .listKeys = false,
                        .typedGenre = true,
                        .multiRowSelection = false,
                        .selectionStopsPlayer = false,
                        .playerPositionTickMs = 500,
                        .tagCommentBytes = 29,
                        .tagSaveSurvivesSelection = false,
                        .tagRefillsOnShow = false,
                        .tagRecordings = false,
                        .sourceChoice = false,
                        .percentLevelSlider = true,
                        .recordingOptions = false},
        EditionTexts{
            .monitoring = QT_TRANSLATE_NOOP("Edition", "监视"),
            .recording = QT_TRANSLATE_NOOP("Edition", "录制"),
            .pause = QT_TRANSLATE_NOOP("Edition", "暂停"),
            .playing = QT_TRANSLATE_NOOP("Edition", "播放中"),
            .stopKey = QT_TRANSLATE_NOOP("Edition", " 停止-F9"),
            .cdRomFolder = QT_TRANSLATE_NOOP("Transport", "无法保存到CDROM设备"),
            .stopQuestion = QT_TRANSLATE_NOOP("Edition", "你确定要中断录制?"),
            .folderDialogTitle = QT_TRANSLATE_NOOP("Edition", "选择输出文件夹"),
            .convertTargetExists = QT_TRANSLATE_NOOP("Edition", " 已经存在.\r你要覆盖它么?"),
            .listDateHeader = QT_TRANSLATE_NOOP("TForm2", "日期      时间"),
            .playerTotalTimePrefix = QT_TRANSLATE_NOOP("Edition", "持续时间 - "),
            .tagGenreLabel = QT_TRANSLATE_NOOP("Edition", "风格"),
            .tagCdRomFolder = QT_TRANSLATE_NOOP("Edition", "无法保存到CDROM设备"),
            .renameExists = QT_TRANSLATE_NOOP("Edition", "%1 已经存在.\r是否替换它?"),
            .deleteOne = QT_TRANSLATE_NOOP("Edition", "你确定要删除%1?"),
            .sourceHint = QT_TRANSLATE_NOOP("Edition", "录制音频源 (设备) :"),
            .folderHint = QT_TRANSLATE_NOOP("Edition", "输出文件夹: "),
            .cannotCreateFolder = QT_TRANSLATE_NOOP("Edition", "无法创建"),
            .noSource = QT_TRANSLATE_NOOP("Edition", "请选择并启用另一个音频源!"),
            .restartNotice = QT_TRANSLATE_NOOP("Edition", "你必须重启程序让设置生效."),
            .unusableSource = QT_TRANSLATE_NOOP("Edition", "默认音频录制设备:%1\r无法使用!请安装另一个设备:"),
        },
        std::make_shared<ClassicRecordingPaths>(),
        std::make_shared<ClassicPropertiesReader>(),
        std::make_shared<EncoderLibraryRules>(),
        wholeSeconds,
        nullptr, // the windows' part: ClassicProgramEdition
    };
    return edition;
}

/*
 * Translates between the saved settings and the format dialog's item indices. ClassicFormatShow
 * looks up each saved value in its fixed list to find the index a control shows.
 * ClassicFillWmaRates builds the WMA list from the rates the encoder offers in bit/s.
 * ClassicFormatClose maps the indices back to values, clamping any index that falls outside its
 * list, and then checks a 96000 or 48000 Hz WAV rate against the device's capability mask. The
 * order of each array is the order its control shows.
 */
#include "classic/ClassicFormatModel.h"

#include <algorithm>

const std::array<ClassicListItem, 14> ClassicFormatLists::kMp3BitRates{{{"32", 32},
                                                                        {"40", 40},
                                                                        {"48", 48},
                                                                        {"56", 56},
                                                                        {"64", 64},
                                                                        {"80", 80},
                                                                        {"96", 96},
                                                                        {"112", 112},
                                                                        {"128", 128},
                                                                        {"160", 160},
                                                                        {"192", 192},
                                                                        {"224", 224},
                                                                        {"256", 256},
                                                                        {"320", 320}}};
const std::array<ClassicListItem, 3> ClassicFormatLists::kMp3Modes{
    {{QT_TRANSLATE_NOOP("ClassicFormatLists", "立体声"), 0},
     {QT_TRANSLATE_NOOP("ClassicFormatLists", "联合立体声"), 1},
     {QT_TRANSLATE_NOOP("ClassicFormatLists", "单声道"), 3}}};
const std::array<ClassicListItem, 5> ClassicFormatLists::kWavRates{{{"96000 Hz", 96000},
                                                                    {"48000 Hz", 48000},
                                                                    {"44100 Hz", 44100},
                                                                    {"22050 Hz ", 22050},
                                                                    {"11025 Hz ", 11025}}};
const std::array<ClassicListItem, 2> ClassicFormatLists::kChannels{
    {{QT_TRANSLATE_NOOP("ClassicFormatLists", "立体声"), 2},
     {QT_TRANSLATE_NOOP("ClassicFormatLists", "单声道"), 1}}};
const std::array<ClassicListItem, 2> ClassicFormatLists::kWavBits{{{"16 bit", 16}, {"8  bit", 8}}};

namespace {

// Linear search, where the first item holding the value wins and a value in no item gives missing.
// In kMp3BitRates, 128 gives 8 and 100 gives 0.
template <size_t N> int indexOf(const std::array<ClassicListItem, N>& list, int value, int missing = 0) {
    for (size_t i = 0; i < N; ++i)
        if (list[i].value == value) return static_cast<int>(i);
    return missing;
}

// Clamps the index into 0..N-1, so an empty control (index -1) or a stale index still yields a
// list value: -1 gives the first item and 20 gives the last.
template <size_t N> int valueAt(const std::array<ClassicListItem, N>& list, int index) {
    return list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))].value;
}

// The device's capability bit for a width and channel count at 96000 or 48000 Hz; 0 for others.
uint32_t formatBit(int rateHz, int bits, int channels) {
    const uint32_t base = rateHz == 96000 ? 0x10000 : rateHz == 48000 ? 0x1000 : 0;
    // Steps 0..3 shift the base: 8-bit mono 0, 8-bit stereo 1, 16-bit mono 2, 16-bit stereo 3. So
    // 48000 Hz 16-bit stereo gives 0x1000 << 3 = 0x8000, and 96000 Hz 8-bit mono gives 0x10000.
    const int step = (bits == 16 ? 2 : 0) + (channels == 2 ? 1 : 0);
    return base << step;
}

} // namespace

ClassicFormatSelection ClassicFormatShow(const AppSettingsData& s, const std::vector<int>& wmaRatesBps) {
    using L = ClassicFormatLists;
    ClassicFormatSelection sel;
    // The other edition's formats are never active here; they would show as MP3.
    sel.format =
        s.Format == OutputFormat::Wav || s.Format == OutputFormat::Wma ? s.Format : OutputFormat::Mp3;
    sel.mp3BitRate = indexOf(L::kMp3BitRates, s.Mp3BitRate);
    sel.mp3MinBitRate = indexOf(L::kMp3BitRates, s.Mp3MinBitRate);
    // A maximum outside the list shows the last item (index 13, "320") instead of the first.
    sel.mp3MaxBitRate =
        indexOf(L::kMp3BitRates, s.Mp3MaxBitRate, static_cast<int>(L::kMp3BitRates.size()) - 1);
    sel.mp3Mode = indexOf(L::kMp3Modes, s.Mp3Mode);
    sel.vbr = s.Mp3Vbr;
    // Kept inside the slider's range of 0..8.
    sel.vbrQuality = std::clamp(s.Mp3Quality, 0, 8);
    sel.copyright = s.Mp3Copyright;
    sel.original = s.Mp3Original;
    sel.privateFlag = s.Mp3Private;
    sel.wavRate = indexOf(L::kWavRates, s.SampleRate);
    sel.wavChannels = indexOf(L::kChannels, s.Channels);
    sel.wavBits = indexOf(L::kWavBits, s.BitsPerSample);
    sel.wmaChannels = indexOf(L::kChannels, s.WmaChannels);
    // The WMA rates come from the encoder, not from a fixed list, so they are filled by the same
    // function the channel change uses.
    ClassicFillWmaRates(sel, wmaRatesBps, s.WmaBitRate);
    return sel;
}

bool ClassicFillWmaRates(ClassicFormatSelection& selection, const std::vector<int>& wmaRatesBps,
                         int rateKbps) {
    selection.wmaRatesKbps.clear();
    for (const int bps : wmaRatesBps)
        selection.wmaRatesKbps.push_back(bps / 1000);
    const auto found = std::find(selection.wmaRatesKbps.begin(), selection.wmaRatesKbps.end(), rateKbps);
    // A rate that is not offered, or an empty list, selects item 0.
    selection.wmaRate =
        found == selection.wmaRatesKbps.end() ? 0 : static_cast<int>(found - selection.wmaRatesKbps.begin());
    return !selection.wmaRatesKbps.empty();
}

std::optional<std::string> ClassicFormatClose(const ClassicFormatSelection& sel, uint32_t deviceFormatMask,
                                              AppSettingsData& s) {
    using L = ClassicFormatLists;
    s.Format = sel.format;
    s.Mp3BitRate = valueAt(L::kMp3BitRates, sel.mp3BitRate);
    s.Mp3MinBitRate = valueAt(L::kMp3BitRates, sel.mp3MinBitRate);
    s.Mp3MaxBitRate = valueAt(L::kMp3BitRates, sel.mp3MaxBitRate);
    s.Mp3Mode = valueAt(L::kMp3Modes, sel.mp3Mode);
    s.Mp3Vbr = sel.vbr;
    s.Mp3Quality = sel.vbrQuality;
    s.Mp3Copyright = sel.copyright;
    s.Mp3Original = sel.original;
    s.Mp3Private = sel.privateFlag;
    s.Channels = valueAt(L::kChannels, sel.wavChannels);
    s.BitsPerSample = static_cast<uint16_t>(valueAt(L::kWavBits, sel.wavBits));
    s.WmaChannels = valueAt(L::kChannels, sel.wmaChannels);
    // An index outside the list, such as -1 when the list is empty, leaves the saved WMA rate as
    // it was.
    if (sel.wmaRate >= 0 && static_cast<size_t>(sel.wmaRate) < sel.wmaRatesKbps.size())
        s.WmaBitRate = sel.wmaRatesKbps[static_cast<size_t>(sel.wmaRate)];
    // The rate is written after the width and channels because formatBit reads all three from s.
    s.SampleRate = valueAt(L::kWavRates, sel.wavRate);
    const uint32_t bit = formatBit(s.SampleRate, s.BitsPerSample, s.Channels);
    // Only 96000 and 48000 Hz can be refused, since 44100 Hz and below give bit 0. Everything
    // written above stays; only the rate falls back to 44100.
    if (bit != 0 && (deviceFormatMask & bit) == 0) {
        s.SampleRate = 44100;
        return std::string(kClassicUnsupportedFormatText);
    }
    return std::nullopt;
}

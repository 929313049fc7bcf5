// ogginfo's output as the file properties read it: the lines collected and the nominal bit rate
// taken from them into the summary.
#include "files/Prop.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

class OneStream : public MediaInfo {
public:
    double lengthSeconds(const std::string&) override { return 1.0; }
    Result streamInfo(const std::string&, StreamInfo& info) override {
        info.rateHz = 44100;
        info.channels = 2;
        info.seconds = 1.0;
        info.fileBytes = 16000;
        return Result::success();
    }
};

// Shows nothing and declines each confirmation. It keeps each default text and picks no file or
// folder, so computing the properties asks no one anything.
class NoUser : public UserPort {
public:
    void showMessage(const std::string&, const std::string&, MessageLook, const std::string&) override {}
    bool confirm(const std::string&, const std::string&, QuestionOwner, QuestionLook) override {
        return false;
    }
    std::string askText(const std::string&, const std::string&, const std::string& defaultText) override {
        return defaultText;
    }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }
    void processEvents() override {}
    void setBusyCursor(bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OneStream media;
    NoUser user;
    FileProperties properties(media, user);
    // ogginfo's output is the fuzz input byte for byte. The lambda holds data and size by
    // reference, so it is only valid while this call runs.
    properties.runOggInfo = [&](const std::string&, std::string& output) {
        output.assign(reinterpret_cast<const char*>(data), size);
        return Result::success();
    };
    properties.ComputeProperties("record001.ogg");
    // Whatever the output lines hold, the summary must keep OneStream's rate, its two channels and
    // the 128 kbps worked out from its size and length.
    FUZZ_CHECK(properties.PropertiesText.find("/128 kbps, 44100 Hz, stereo") != std::string::npos);
    return 0;
}

#include "runtime/ffmpeg/module_reader.h"

#include <limits>

#include "runtime/playback/picture_pool.h"

namespace rt::ffmpeg {
namespace {

playback::Reader::Next toNext(int next) {
    switch (next) {
        case DISCMENU_NEXT_FRAME:
            return playback::Reader::Next::frame;
        case DISCMENU_NEXT_LATER:
            return playback::Reader::Next::later;
        default:
            return playback::Reader::Next::finished;
    }
}

class ModuleReader final : public playback::Reader {
public:
    // `stopAsked` is the query the module was given for this reader; it lives as long as the reader.
    ModuleReader(const discmenu_reader_calls& module, discmenu_reader* reader,
                 std::unique_ptr<playback::StopQuery> stopAsked)
        : module_(module), reader_(reader), stopAsked_(std::move(stopAsked)) {}
    ~ModuleReader() override { module_.close(reader_); }
    ModuleReader(const ModuleReader&) = delete;
    ModuleReader& operator=(const ModuleReader&) = delete;

    Facts facts() const override {
        discmenu_reader_facts read{};
        module_.facts(reader_, &read);
        Facts facts;
        facts.hasPictures = read.has_pictures != 0;
        facts.hasSound = read.has_sound != 0;
        facts.soundRate = read.sound_rate;
        facts.soundChannels = read.sound_channels;
        facts.startTime = read.start_time;
        facts.picturesEnd = read.pictures_end;
        return facts;
    }

    Next nextPicture(double& time, double& duration) override {
        time = std::numeric_limits<double>::quiet_NaN();
        duration = 0;
        return toNext(module_.next_picture(reader_, &time, &duration));
    }

    std::shared_ptr<const rt::Image> heldPicture() override {
        written_.reset();
        if (!module_.write_held_picture(reader_, &ModuleReader::allocate, this)) return nullptr;
        return std::move(written_);
    }

    bool deliverSoundAs(int rate, int channels) override {
        return module_.deliver_sound_as(reader_, rate, channels) != 0;
    }

    Next nextSound(std::vector<std::int16_t>& samples, double& time) override {
        const std::int16_t* read = nullptr;
        std::size_t count = 0;
        time = std::numeric_limits<double>::quiet_NaN();
        const Next next = toNext(module_.next_sound(reader_, &read, &count, &time));
        if (read)
            samples.assign(read, read + count);
        else
            samples.clear();
        return next;
    }

    void dropSound() override { module_.drop_sound(reader_); }
    bool rewind() override { return module_.rewind(reader_) != 0; }

private:
    static std::uint32_t* allocate(void* self, int width, int height) {
        auto& reader = *static_cast<ModuleReader*>(self);
        if (width <= 0 || height <= 0) return nullptr;
        try {
            reader.written_ = reader.pictures_.take({width, height});
        } catch (...) {
            return nullptr;
        }
        return reader.written_->pixels.data();
    }

    const discmenu_reader_calls& module_;
    discmenu_reader* reader_;
    std::unique_ptr<playback::StopQuery> stopAsked_;
    playback::PicturePool pictures_;
    std::shared_ptr<rt::Image> written_;
};

}  // namespace

playback::ReaderOpener moduleReaderOpener(const discmenu_reader_calls& module) {
    return [&module](const std::string& path, playback::ShowingArea area,
                     const playback::StopQuery& stopAsked) -> std::unique_ptr<playback::Reader> {
        // The module is handed a copy of the query that the reader then owns.
        auto query = std::make_unique<playback::StopQuery>(stopAsked);
        discmenu_reader* opened = module.open(
            path.c_str(), area.size.width, area.size.height, area.scale,
            [](void* context) { return (*static_cast<playback::StopQuery*>(context))() ? 1 : 0; }, query.get());
        if (!opened) return nullptr;
        return std::make_unique<ModuleReader>(module, opened, std::move(query));
    };
}

}  // namespace rt::ffmpeg

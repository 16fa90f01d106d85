#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/menu_file.h"

// The menu's pictures and addresses: the publisher's, from the menu file beside the program when
// there is one, otherwise those built into the program. The file is read once, in one read, by
// whichever thread asks first: the menu's pictures are read and decoded while the intro plays.
class MenuArt {
public:
    // Reads the menu file whole; nothing when there is none. May be called on any thread.
    using FileReader = std::function<std::optional<std::vector<std::uint8_t>>()>;

    // `fileName` names the file in the error a damaged one gives.
    MenuArt(FileReader read, std::string fileName);

    // Each of these reads the file when it has not been read yet, and throws, naming the file, when
    // it is damaged: a publisher's disc never falls back on the built-in art or addresses.
    std::span<const std::uint8_t> background() const;
    std::span<const std::uint8_t> buttonPicture(int n) const;  // 1..10
    std::span<const std::uint8_t> icon() const;
    // The same pictures drawn at twice the size, for scaled desktops; empty where the menu file or
    // the built-in art has none (a menu without them is drawn from the pictures above, scaled).
    std::span<const std::uint8_t> background2x() const;
    std::span<const std::uint8_t> buttonPicture2x(int n) const;  // 1..10
    std::string homePage() const;
    std::string educationSite() const;
    // The intro window's caption, or nothing when the program's own is kept.
    std::optional<std::string> caption() const;

    const std::string& fileName() const { return fileName_; }
    // The program's own addresses, shown when there is no menu file.
    static std::string builtInHomePage();
    static std::string builtInEducationSite();
    // Whether a publisher's menu file is there (and sound).
    bool fromPublisher() const { return menu() != nullptr; }
    // Runs `task` on the reading thread once the file has been read, well or not. Set it before the
    // file is first asked for.
    void whenRead(std::function<void()> task) { whenRead_ = std::move(task); }

private:
    // The publisher's menu, or null for the built-in one.
    const menufile::MenuFile* menu() const;

    FileReader readFile_;
    std::function<void()> whenRead_;
    std::string fileName_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable std::optional<menufile::MenuFile> menu_;
    mutable std::exception_ptr error_;
};

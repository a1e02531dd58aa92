// Scratch files for the store tests: a private directory, files written and read whole.
#pragma once

#include <string>

class ScratchDir {
  public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::string& path() const { return path_; }
    // The path of `name` inside the directory.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` as the file `name` and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    // Names of the entries of the directory, sorted.
    std::string listing() const;

  private:
    std::string path_;
};

// The whole file at `path`, or "<missing>" when it cannot be read.
std::string readFile(const std::string& path);

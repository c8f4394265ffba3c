// A private temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Makes the folder under the system's temporary directory; the test reads and writes files there
// through file().
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "koralt-test-XXXXXX").string();
        // mkdtemp fills in the trailing XXXXXX in place, so the pattern has to be a writable
        // string passed by data(). On failure the constructor throws, so no TempDir exists without
        // a folder.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    // write and read are static and take any path, not only files in this folder.
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened inserts no characters, so read returns an empty string.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path path_;
};

#pragma once
// VbfFile: one VBF firmware container in memory (ASCII header plus framed binary sections), with reading,
// verifying, section access, writing, and export to / import from a folder of plain files.
//
// The format's layout and fixed sizes are described in VbfFormat.h.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VbfInput;

// One binary section as framed in the file. `length` always equals `data.size()` after any library call.
struct VbfBinarySection {
    uint32_t address = 0;
    uint32_t length = 0;
    std::vector<uint8_t> data;
    uint16_t crc16 = 0xFFFF;  // as stored in the file, or computed when the data was replaced or imported
};

class VbfFile {
public:
    struct SectionInfo {
        uint32_t address = 0;
        uint32_t length = 0;
    };

    // Receives each "Warn. ..." line of the reader, without a line end.
    using WarningSink = std::function<void(const std::string &line)>;

    VbfFile() = default;
    VbfFile(const VbfFile &) = delete;
    VbfFile &operator=(const VbfFile &) = delete;
    VbfFile(VbfFile &&) = default;
    VbfFile &operator=(VbfFile &&) = default;
    ~VbfFile() = default;

    // Reads and verifies the VBF file at `path` and replaces the object's contents with it, exactly as OpenBuffer
    // with the file's bytes and name would, warnings included. The file is read frame by frame straight into the
    // sections' buffers, so it is held in memory once. Returns 0.
    // Throws std::runtime_error "Open VBF file error. '<path>' <cause>" ("is not a regular file" for a pipe or a
    // device, which is not read), "Read VBF file error. Only <n> bytes could be read", and the errors of OpenBuffer.
    // A failed call leaves the object exactly as it was.
    int OpenFile(const std::filesystem::path &path, const WarningSink &onWarning = {});

    // Reads and verifies the VBF file content `bytes` as if it had been read from a file named `name` (the name
    // only becomes `fileName`) and replaces the object's contents with it. Returns 0. Anomalies that do not stop
    // reading (byte-count entry missing or wrong, a section's CRC-16 wrong) are reported as they are found, as lines
    // beginning "Warn. ": to `onWarning`, or without one to std::cout, each followed by a line end and a flush.
    // Throws std::runtime_error "Parse VBF file error. ..." ("There is no VBF header in the first 4194304 bytes"
    // when the header does not end within VbfFormat::kMaxHeaderSize bytes and the input goes on, read no further; a
    // CRC-32 mismatch gives the header's value and the computed one) and std::invalid_argument / std::out_of_range for
    // an unreadable checksum entry ("file_checksum value 0x15125455E is wider than 32 bits", see checksumValue). A
    // failed call leaves the object exactly as it was (warnings may already have been reported).
    int OpenBuffer(const std::vector<uint8_t> &bytes, const std::string &name, const WarningSink &onWarning = {});

    // Copies the data of section `index` (counted from 0) into `out`. Returns 0, or -1 (and leaves `out`
    // alone) when there is no such section.
    int GetSectionRaw(uint8_t index, std::vector<uint8_t> &out) const;

    // Fills `info` with the address and length of section `index`. Returns 0, or -1 when there is no such
    // section.
    int GetSectionInfo(uint8_t index, SectionInfo &info) const;

    // Replaces the data of section `index` by a copy of `data`, updating its length, its CRC-16 and
    // `contentLength`. The header is brought up to date by the next SaveToFile. Returns 0, or -1 when there is
    // no such section (nothing changes).
    int ReplaceSectionRaw(uint8_t index, const std::vector<uint8_t> &data);
    // Same, taking over the buffer of `data` instead of copying it.
    int ReplaceSectionRaw(uint8_t index, std::vector<uint8_t> &&data);
    // Same, with `crc16` as the section's CRC-16 instead of the one computed over `data`: for data whose checksum a
    // data format defines over another form of it (a compressed section's decompressed content, say).
    int ReplaceSectionRaw(uint8_t index, std::vector<uint8_t> &&data, uint16_t crc16);

    // Returns the CRC-32 of the binary data exactly as SaveToFile writes it (0 without sections). Never fails.
    uint32_t calcCRC32() const;

    // Writes the container to `path` with the header's checksum entry and "// Bytes:    <n>" entry brought up
    // to date (`headerCrc32` and `asciiHeader` keep the new values); the old checksum value is replaced elsewhere
    // in the header too, where it stands alone and is not zero. The new header must read back as the reader reads
    // it: ending where it ends and holding the new checksum; otherwise nothing is written and the object stays as
    // it was. The file is written to a temporary file beside the target and renamed over it, so the target is
    // either fully replaced or left as it was; saving over the opened file works. A pipe or device is written in
    // place; a target the caller may not write is refused. Returns 0.
    // Throws std::runtime_error "Save VBF error. ASCII header not contain CRC32 checksum" or "Save VBF error. The
    // header would not read back after the checksum update" (nothing written, object unchanged), "Save VBF error.
    // Can't create output file '<path>': <reason>" or "Save VBF error. Can't write output file '<path>': <reason>"
    // (<reason> is the system's, e.g. "No space left on device").
    int SaveToFile(const std::filesystem::path &path);

    // The bytes SaveToFile would write, with the header entries brought up to date in the same way, into `out`
    // (its previous content is replaced). Returns 0. Throws SaveToFile's two header errors (`out` and the object
    // untouched).
    int SaveToVector(std::vector<uint8_t> &out);

    // Writes the header, one data file per section and a JSON configuration "<fileName>_config.json" into the
    // existing folder `folder`. The configuration of an earlier export of that name is removed first and the new
    // one written last, every file replaced as a whole, so a failed export leaves no configuration behind. The
    // files are made durable together (one sync) before the configuration is written.
    // Returns -1 when nothing is loaded, else 0.
    // Throws std::runtime_error "file <path> can't be created" / "file <path> can't be written", or "files of the
    // export in <folder> can't be written: <reason>" when the sync fails; files written before the failure stay.
    int Export(const std::filesystem::path &folder);

    // Rebuilds the container from the configuration file written by Export and the files it names, which must
    // lie inside the configuration's folder (see resolveConfigPath) and, like the configuration, be regular files
    // (links followed). The section files' sizes are checked before anything is read. Returns 0; the object is
    // then loaded, named "imported.vbf", keeps its `fileSize`, and its header entries are updated by the next
    // SaveToFile.
    // Throws std::runtime_error "Import VBF file error. ..." (can't open the configuration, invalid
    // configuration, a file name outside the folder, "<path> is not a regular file", can't open the header file,
    // can't open or read a section file, sections together beyond the 32-bit lengths of a VBF file). A failed
    // call leaves the object exactly as it was.
    int Import(const std::filesystem::path &configFile);

    std::string fileName;
    int32_t fileSize = 0;
    uint32_t headerCrc32 = 0;
    uint32_t contentLength = 0;
    std::string asciiHeader;
    std::vector<std::unique_ptr<VbfBinarySection>> sections;
    bool loaded = false;

private:
    // OpenFile and OpenBuffer over their input.
    int open(VbfInput &input, const std::string &name, const WarningSink &onWarning);

    // Puts the CRC-32 of the sections and the byte count into the header text. Throws when the header has no
    // checksum entry.
    void updateHeaderEntries();
};

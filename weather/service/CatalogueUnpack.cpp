/*
 * Installs a catalogue fetched as "zlx.ini.bz2" in the updates folder: the archive is decompressed
 * into "zlx.ini" beside it and deleted on success, then that file is copied to a temporary name in
 * the data folder and swapped in as "zlx.ini". Each failed step shows an error box. A failed
 * decompression still goes on to install any "zlx.ini" already unpacked in the updates folder.
 */
#include "CatalogueUnpack.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "AtomicFile.h"
#include "Bzip2File.h"
#include "CNumbers.h"
#include "UiServices.h"

void UnpackCatalogue(const std::filesystem::path& updatesFolder,
                     const std::filesystem::path& dataFolder) {
    namespace fs = std::filesystem;
    if (updatesFolder.empty()) return;
    std::error_code ec;
    const fs::path archive = updatesFolder / "zlx.ini.bz2";
    const fs::path unpacked = updatesFolder / "zlx.ini";
    if (!fs::is_regular_file(archive, ec)) return;  // nothing new: nothing to do
    {
        // Cleared so the message carries only an errno set during decompression, or 0 when none
        // was set.
        errno = 0;
        std::string error;
        if (DecompressBzip2File(archive, unpacked, &error)) {
            fs::remove(archive, ec);  // unpacked once, as the decompressor does
        } else {
            char text[120];
            CSnprintf(text, sizeof text, "ERROR: decoding update file zlx.ini.bz2 %u",
                      static_cast<unsigned>(errno));
            Ui().MessageBox(text, MB_OK | MB_ICONERROR);
        }
    }
    if (!fs::is_regular_file(unpacked, ec)) {
        Ui().MessageBox("ERROR: cannot find the zlx.ini file", MB_OK | MB_ICONERROR);
        return;
    }
    // Through a copy beside the target: a failed copy leaves the old catalogue whole.
    const fs::path target = dataFolder / "zlx.ini";
    const fs::path temp = dataFolder / ".zlx.ini.new";
    std::string why;
    fs::copy_file(unpacked, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) why = ec.message();
    if (!ec && ReplaceFile(temp, target, &why)) return;
    fs::remove(temp, ec);
    Ui().MessageBox("ERROR: cannot store the zlx.ini file \"" + target.string() + "\": " + why,
                    MB_OK | MB_ICONERROR);
}

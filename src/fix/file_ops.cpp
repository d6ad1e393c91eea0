#include "fix/file_ops.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "fix/stored_rows.h"

namespace qlb {

namespace {

bool checkHeader(FIXHeader& hdr, FixLayout& lay) {
  double bits = 0;
  int32_t x = 0, y = 0, bands = 0;
  FIXHdrCheck(hdr, bits, x, y, bands);
  if (FIXErrCode != 0) return false;
  lay = fixLayout(hdr, x, y, bands);
  return true;
}

}  // namespace

int64_t FIXFilLength(FIXHeader& hdr) {
  FIXErrCode = 0;
  FixLayout lay;
  if (!checkHeader(hdr, lay)) return 0;
  // The band count as the header holds it, also beyond the 255 that readers take.
  const double length =
      static_cast<double>(hdr.ImgNofB) * (static_cast<double>(lay.y) * static_cast<double>(lay.slot)) +
      kFixHeaderSize;
  if (length > static_cast<double>(kFixMaxFileEnd)) {
    FIXErrCode = err::FileTooLong;
    return 0;
  }
  return static_cast<int64_t>(length);
}

void FIXFilInit(FIXHeader& hdr, const std::string& fil, FixUi ui) {
  const int64_t length = FIXFilLength(hdr);
  if (FIXErrCode != 0) return;
  fixTrap([&] {
    AtomicFile target(fil);
    hdr.ImgTyp2 = FIXLIB_VERSION;
    uint8_t buf[kFixHeaderSize];
    FIXHeaderToBytes(hdr, buf);
    target.file().writeAt(0, buf, sizeof buf);
    fixStatus(ui, "Initialization: allocating " + formatPattern(static_cast<double>(length) / 1048576.0, "0.00") +
                      " MByte file storage ...");
    // One step to the full length: the data area reads as zeros without being written.
    target.file().resize(length);
    target.commit();
    fixStatus(ui, "Bilddatei fertig initialisiert.");
  });
}

void FIXFilClear(FIXHeader& hdr, const std::string& fil, FixUi ui) {
  FIXErrCode = 0;
  FixLayout lay;
  if (!checkHeader(hdr, lay)) return;
  fixTrap([&] {
    fixProgressStart(ui, lay.y);
    fixStatus(ui, "Deleting fiximage band ");
    // Clearing works in place on an existing file: a missing one would come out as zeros
    // without a header.
    BinaryFile f(fil, BinaryFile::Mode::Update);
    FixRowWriter writer(f, lay);
    for (int32_t b = 1; b <= lay.bands; ++b) {
      const std::string text = "Delete fiximage file (Band " + FIXRomanNumber(b) + ") ";
      for (int32_t r = 1; r <= lay.y; ++r) {
        writer.next(b, r);
        if (fixShowsProgress(ui) && r % 16 == 0) {
          // What is cleared before the poll stays cleared after an abort.
          writer.flush();
          if (FIXProgress(r, text) != 0) return;
        }
      }
    }
    writer.flush();
    f.close();
    fixProgressEnd(ui);
    fixStatus(ui, "Fiximage file deleted.");
  });
}

void FIXFilKill(FIXHeader& /*hdr*/, const std::string& fil) {
  FIXErrCode = 0;
  if (fil.empty()) return;
  fixTrap([&] {
    if (::unlink(fil.c_str()) != 0 && errno != ENOENT) raiseIoFailure(errno, fil);
  });
}

}  // namespace qlb

/*
 * Parses the directories of a TIFF file, not its pixels, into the shared TifState and writes a
 * readable protocol of what was found. EXCTifRead resets the state and runs a Reader: pass one
 * follows the chain of image file directories (IFDs), lists each entry and stores its values; pass
 * two derives the Fix header, grey levels and palette from them; the tail then completes the
 * protocol. A wrong byte order ends the run with FIXErrCode set, while an unsupported image is
 * noted in FailureProtocol and the run goes on. Foreign tags can be kept as facsimile records,
 * which stay in the state for later display.
 */
#include "exchange/tif.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/textwindow.h"
#include "exchange/frame.h"
#include "registers/operation.h"

namespace qlb {

// The result of the last read. It outlives the Reader, so the facsimile functions can work on it
// later; each new read overwrites it.
TIFState TifState;

namespace {

constexpr const char* kTifFilter = "Tiff image files|*.tif";
constexpr int32_t kMaxEntries = 512;     // over the whole chain
constexpr int32_t kMaxIfdEntries = 512;  // in one IFD
constexpr int32_t kMaxItems = 65536;     // a larger count is taken as damage
// Replaces a count above kMaxItems. A count of exactly 65536 is still taken as stated.
constexpr int32_t kCutItems = 512;
// Limits only the listing in the protocol; the items beyond it are still read and interpreted.
constexpr int32_t kListedItems = 781;
// The ninth entry in a row with neither a known tag nor a known type ends pass one.
constexpr int32_t kMaxUnknownRun = 8;
constexpr const char* kEol = "\r\n";

std::string hex(uint32_t v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  // The loop runs at least once, so 0 gives "0" and not an empty text. There are no leading zeros:
  // 42 gives "2A".
  do {
    s.insert(s.begin(), digits[v & 15]);
    v >>= 4;
  } while (v != 0);
  return s;
}
// The cast drops the sign extension: a 16-bit field holding -32767 prints as 8001, not as
// FFFF8001.
std::string hex16(int32_t v) { return hex(static_cast<uint16_t>(v)); }
std::string num(double v) { return formatGeneral(v); }
std::string digits(int64_t v, int n) {
  // The zeros go between sign and number: -5 with n = 3 gives "-005". A number with more digits
  // than n is not cut.
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < n) s.insert(0, static_cast<size_t>(n) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}
std::string right(const std::string& s, size_t width) {
  const size_t len = textLength(s);
  return len >= width ? s : std::string(width - len, ' ') + s;
}
// Two-digit numbers of IFDs and records.
std::string nn(int64_t v) { return digits(v, 2); }

// Feeds the damage score in entry(). An entry of another type is still read, one byte per item,
// because elementSize and readItems fall back to bytes.
bool knownType(int type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 17: case 18: return true;
    default: return false;
  }
}
int elementSize(int type) {
  switch (type) {
    case 3: return 2;
    case 4: case 17: return 4;
    case 5: case 18: return 8;
    default: return 1;
  }
}
const char* typeName(int type) {
  switch (type) {
    case 1: return " Byte   ";
    case 2: return " String ";
    case 3: return " Short  ";
    case 4: return " Long   ";
    case 5: return " Ratio  ";
    case 7: return " Special";
    case 17: return " Single ";
    case 18: return " Double ";
    default: return " Unknown";
  }
}

struct TagInfo {
  uint16_t tag;
  const char* name;
};
// The names are padded to 20 characters to keep the columns of entryRow aligned. A tag listed here
// also counts as interpreted in entry(), so this table and the cases of interpret() must name the
// same tags.
constexpr TagInfo kTags[] = {
    {254, "                    "}, {256, "ImageWidth          "}, {257, "ImageLength         "},
    {258, "BitsPerSample       "}, {259, "Compression         "}, {262, "PhotometricInterpr. "},
    {269, "Title               "}, {270, "Description         "}, {273, "StripOffset         "},
    {274, "Orientation         "}, {277, "SamplesPerPixel     "}, {278, "RowsPerStrip        "},
    {279, "StripByteCounts     "}, {282, "XResolution         "}, {283, "YResolution         "},
    {284, "PlanarConfiguration "}, {286, "XStart              "}, {287, "YStart              "},
    {296, "ResolutionUnit      "}, {305, "GenerationProgram   "}, {306, "GenerationDate      "},
    {315, "Source              "}, {320, "ColorMap            "}, {339, "SampleFormat        "},
};
const char* tagName(uint16_t tag) {
  for (const TagInfo& t : kTags)
    if (t.tag == tag) return t.name;
  return nullptr;
}

// These tags get an explaining line but still count as unknown in the damage score, since that
// looks only at kTags.
const char* knownForeignTag(uint16_t tag) {
  switch (tag) {
    case 330: return "I294: Tag   330 »Adobe Photoshop iSubIFDo«.           No interpretation";
    case 347: return "I294: Tag   347 »Adobe Photoshop tJPEGTables«.        No interpretation";
    case 34377: return "I294: Tag 34377 »Adobe Photoshop ImageRessourceInfo«. No interpretation";
    case 34675: return "I294: Tag 34675 »ICC assigned Tag« (Farbprofil).      No interpretation";
    case 37724: return "I294: Tag 37724 »Adobe Photoshop tImageSourceData«.   No interpretation";
    case 50255: return "I294: Tag 50255 »Adobe Photoshop tAnnotations«.       No interpretation";
    default: return nullptr;
  }
}

const char* photometricShort(int32_t v) {
  switch (v) {
    case 0: return "(=MONO/printing norm)";
    case 1: return "(=MONO/Light intensity norm)";
    case 2: return "(=RGB)";
    case 3: return "(=Paletted image)";
    case 4: return "(=Transparence mask)";
    case 5: return "(=CMYK)";
    case 6: return "(=YUV)";
    case 8: return "(=Lab)";
    default: return "(=unknown)";
  }
}
const char* photometricLong(int32_t v) {
  switch (v) {
    case 0: return "   (=SW/printing norm)";
    case 1: return "   (=SW/light intensity norm)";
    case 2: return "   (=RGB color)";
    case 3: return "   (=Paletted image)";
    case 4: return "   (=Transparence mask)";
    case 5: return "   (=CMYK color)";
    case 6: return "   (=YUV color)";
    case 8: return "   (=Lab color)";
    default: return "   (=unknown color model)";
  }
}
const char* sampleFormatText(int32_t v) {
  switch (v) {
    // Value 0 is set by interpret() when the samples of one pixel have different formats.
    case 0: return "(=differs between samples)";
    case 1: return "(=unsigned integer)";
    case 2: return "(=signed integer)";
    case 3: return "(=floating point)";
    case 4: return "(=undefined)";
    default: return "(=unknown)";
  }
}
const char* unitText(int32_t v) {
  switch (v) {
    case 1: return "   (=no unit)";
    case 2: return "   (=inch)";
    case 3: return "   (=centimeter)";
    default: return "   (=unknown)";
  }
}
const char* planarText(int32_t v) {
  switch (v) {
    case 1: return "   (=RGBRGBRGB...)";
    case 2: return "   (=RRR...GGG...BBB...)";
    default: return "   (=unknown)";
  }
}

// The file, read so that nothing outside it is touched: bytes beyond its end read as 0.
class TifFile {
 public:
  explicit TifFile(const std::string& path) : file_(path, BinaryFile::Mode::Read), length_(file_.length()) {}
  int64_t length() const { return length_; }
  // Subtracting n from the length, rather than adding it to the offset, keeps a large offset from
  // overflowing. In a file of 100 bytes, 4 bytes at offset 96 are held, at 97 they are not.
  bool holds(int64_t offset, int64_t n) const { return offset >= 0 && n >= 0 && offset <= length_ - n; }
  void read(int64_t offset, void* buf, size_t n) const {
    // Zeroed first, so that a read across the end gives defined values: 4 bytes at offset 98 of a
    // 100-byte file are two real bytes and two zeros.
    std::memset(buf, 0, n);
    if (offset < 0 || offset >= length_) return;
    const size_t avail = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length_ - offset));
    file_.readAt(offset, buf, avail);
  }
  uint16_t u16(int64_t offset) const {
    uint8_t b[2];
    read(offset, b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  uint32_t u32(int64_t offset) const {
    uint8_t b[4];
    read(offset, b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  void close() { file_.close(); }

 private:
  BinaryFile file_;
  int64_t length_;
};

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One IFD entry with its items. items[0] and items[1] start at -9999, so that an entry
// without items has the first value -9999.
struct Entry {
  uint16_t tag = 0;
  int16_t type = 0;
  int32_t count = 0;
  // Counted from 1: item j of the file stands in items[j], so loops over the items run from 1 to
  // count.
  std::vector<double> items;
  // Filled only for type 2; the numeric items of such an entry are then 0.
  std::string text;
  // Valid only after readItems, which makes the vector at least two elements long.
  double first() const { return items[1]; }
};

// Reads the items of an entry whose count is already corrected. Items that would lie
// outside the file are not read: the count is cut to those inside, and the returned value
// is the count the entry claimed (equal to entry.count when nothing was cut).
int32_t readItems(const TifFile& f, int64_t entryAt, Entry& e) {
  const int size = elementSize(e.type);
  const int64_t bytes = static_cast<int64_t>(e.count) * size;
  // The entry is 12 bytes: tag, type, count and, from byte 8, a field of 4 bytes. It holds the
  // items themselves or, when they need more room, their file offset. Two SHORTs fit, three do
  // not.
  int64_t at = entryAt + 8;
  // Items that fit into the value field stand there; texts too (TIFF 6.0).
  if (bytes > 4) at = static_cast<int32_t>(f.u32(entryAt + 8));
  const int32_t claimed = e.count;
  if (!f.holds(at, bytes)) {
    // Whole items up to the end of the file: 10 SHORTs at offset 990 of a 1000-byte file are cut
    // to 5. An offset of 2^31 or more has turned negative by the cast and leaves none.
    const int64_t inside = at < 0 || at >= f.length() ? 0 : (f.length() - at) / size;
    e.count = static_cast<int32_t>(std::min<int64_t>(inside, e.count));
  }
  e.items.assign(static_cast<size_t>(std::max(e.count, 1)) + 1, 0.0);
  e.items[0] = e.items[1] = -9999;
  if (e.count == 0) return claimed;
  std::vector<uint8_t> raw(static_cast<size_t>(e.count) * size);
  f.read(at, raw.data(), raw.size());
  // A text ends at its first NUL even if the count is larger. The items are set to 0 so that code
  // working with numbers finds defined values.
  if (e.type == 2) {
    for (uint8_t b : raw) {
      if (b == 0) break;
      e.text += static_cast<char>(b);
    }
    e.text = cp1252ToUtf8(e.text);
    std::fill(e.items.begin() + 1, e.items.end(), 0.0);
    return claimed;
  }
  for (int32_t i = 0; i < e.count; ++i) {
    const uint8_t* p = raw.data() + static_cast<size_t>(i) * size;
    double v = 0;
    switch (e.type) {
      case 3: v = static_cast<uint16_t>(p[0] | (p[1] << 8)); break;
      // Read as signed, so that later conversions to 32-bit integers stay in range; FFFFFFFF(hex)
      // becomes -1.
      case 4: v = static_cast<int32_t>(le32(p)); break;
      case 5: {
        const int32_t n = static_cast<int32_t>(le32(p));
        const int32_t d = static_cast<int32_t>(le32(p + 4));
        // A denominator of 0 is taken as 1, so 300/0 gives 300 instead of infinity.
        v = static_cast<double>(n) / (d == 0 ? 1 : d);
        break;
      }
      case 17: {
        float x;
        const uint32_t u = le32(p);
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&x, &u, 4);
        v = x;
        break;
      }
      case 18: {
        const uint64_t u = le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32);
        std::memcpy(&v, &u, 8);
        break;
      }
      default: v = p[0]; break;
    }
    e.items[static_cast<size_t>(i) + 1] = v;
  }
  return claimed;
}

std::string entryRow(int32_t i, int64_t address, const Entry& e) {
  const char* name = tagName(e.tag);
  std::string r = digits(i, 3) + " " + right(std::to_string(address), 10) + "   " + right(hex(e.tag), 6) + "  " +
                  (name ? name : "???                 ") + digits(e.type, 2) + typeName(e.type) +
                  right(std::to_string(e.count), 6) + "\t";
  if (e.type == 2) return r + "»" + QLBTextEscape(e.text) + "«\t" + kEol;
  // More than 6 items get lines of their own between two marks; fewer stay on the row of the
  // entry.
  const bool framed = e.count > 6;
  if (framed) r += std::string(kEol) + "[Begin of Items]" + kEol;
  const int32_t listed = std::min(e.count, kListedItems);
  for (int32_t j = 1; j <= listed; ++j) {
    r += num(e.items[static_cast<size_t>(j)]) + "\t";
    // Eight items a line. As 256 is a multiple of 8, the second test adds an empty line after each
    // 256 items.
    if (j % 8 == 0) r += kEol;
    if (j % 256 == 0) r += kEol;
  }
  if (e.count > kListedItems) r += "...";
  if (framed) r += std::string(kEol) + "[End of Items]";
  return r + kEol;
}

// Shifts from the 1-based items to a 0-based vector, rounding each value to an integer. An entry
// without items gives an empty vector, not the -9999 of first().
std::vector<int32_t> roundedItems(const Entry& e) {
  std::vector<int32_t> v;
  v.reserve(static_cast<size_t>(e.count));
  for (int32_t j = 1; j <= e.count; ++j) v.push_back(vbCLng(e.items[static_cast<size_t>(j)]));
  return v;
}

// Tag 320: 16-bit colour values become 8-bit ones (c x 257 gives c).
std::vector<int32_t> colourMap(const Entry& e) {
  std::vector<int32_t> m;
  m.reserve(static_cast<size_t>(e.count) + 1);
  for (int32_t j = 1; j <= e.count + 1; ++j) {
    // Element count + 1 lies past the items read: it is 0.
    double v = static_cast<size_t>(j) < e.items.size() ? e.items[static_cast<size_t>(j)] : 0.0;
    if (e.type == 3) {
      if (v < 0) v += 65536;
      // Subtracting 0.5 before rounding brings 51400 (= 200 x 257) to 200.28 and so to 200, and
      // 65535 to 255.496 and so to 255. Without it 65535 would give 256. Other types than SHORT
      // are taken unscaled.
      v = roundHalfEven(v / 256 - 0.5);
    }
    m.push_back(vbCLng(vbCSng(v)));
  }
  return m;
}

// Lives for one read and writes to two texts: line() adds to the caller's protocol, c() to
// IfdProtocol, which tail() later inserts as section C. The path and the protocol are held by
// reference, so both must outlive the object.
class Reader {
 public:
  Reader(const std::string& path, std::string& protocol, int16_t mode)
      : path_(path), p_(protocol), mode_(mode), s_(TifState) {}

  void run() {
    TifFile f(path_);
    // A file shorter than 2 bytes reads as 0 here and is then turned away as no TIFF.
    s_.ByteOrder = static_cast<int16_t>(f.u16(0));
    heading();
    // Nothing else can be decoded in the wrong byte order, so both passes and the tail are
    // skipped; the protocol then holds just the heading and the abort line.
    if (s_.ByteOrder != 0x4949) {
      abortRead();
      return;
    }
    s_.Version = static_cast<int16_t>(f.u16(2));
    // A wrong version is only reported, and parsing goes on.
    if (s_.Version != 42) {
      c("W**3: Tiff version (bytes 3 and 4) are " + hex16(s_.Version) + "(hex), but should be 002A(hex).");
      line("Warning: Tiff version (bytes 3 and 4) are " + hex16(s_.Version) + "(hex), but should be 002A(hex).");
      line("");
    }
    line("SECTION A -- THE FIRST 4 BYTES");
    line(std::string(30, '-'));
    line("");
    line("TIFF Ident:         " + hex16(s_.ByteOrder));
    line("TIFF Version:       " + hex16(s_.Version));
    c("I000: <Begin IFD protocol>");
    c("I010: <Begin pass 1 -- Read Image File Directories (IFDs)>");
    passOne(f);
    // Pass two and the tail work on the state alone, so the file can be released here.
    f.close();
    passTwo();
    tail();
    Platform& pl = platform();
    pl.setProgressValue(pl.progress().Min);
    pl.setStatusText("Tiff parser: Finished.");
  }

 private:
  void line(const std::string& t) { p_ += t + kEol; }
  void c(const std::string& t) { s_.IfdProtocol += t + kEol; }
  // Goes into both logs, so the message appears in sections C and D. It neither raises nor sets
  // FIXErrCode; pass two continues and the protocol is completed.
  void failure(const std::string& t) {
    c(t);
    s_.FailureProtocol += t + kEol;
  }

  void heading() {
    line("");
    line("QUELBA -- TIFF-IMPORT: FILE HEADER INPUT AND INTERPRETATION PROTOCOL");
    line(std::string(68, '='));
    line("");
    line("Filename:               " + path_);
    if (mode_ == 0) line("Unknown Tags Facsimile: Off");
    if (mode_ == -1) line("Unknown Tags Facsimile: On");
    line("");
  }

  // Leaves its result in three places: the protocol texts, the error subtext and FIXErrCode. It
  // raises nothing, so EXCTifRead returns to its caller, who finds the reason in FIXErrCode.
  void abortRead() {
    Platform& pl = platform();
    if (s_.ByteOrder == 0x4D4D) {
      const std::string what = "File top bytes 4d4d(hex) (= Motorola order). Parser expects 4949(hex) (= Intel order)";
      c("E!61: " + what + ". Parser abort with error 61.");
      s_.FailureProtocol += "E!61: " + what + ". Parser abort with error 61" + kEol;
      HPErrSubtextSet(what + ".");
      line("Abort: " + what + ". Parser abort.");
      line("");
      pl.setStatusText("TIF-Parser: Error 61 (Motorola byte order) abort.");
      FIXErrCode = err::MotorolaTiff;
      return;
    }
    const std::string h = hex16(s_.ByteOrder);
    c("E!60: File top bytes " + h + "(hex), not expected 4949(hex). Parser abort with error 60.");
    s_.FailureProtocol += "E!60: File top bytes " + h + "(hex), not expected mit 4949(hex). Parser abort with error 60." + kEol;
    HPErrSubtextSet("File top bytes " + h + "(hex), not the expected value 4949(hex).");
    line("Abort: File top bytes " + h + "(hex), not the expected value 4949(hex). Parser abort.");
    line("");
    pl.setStatusText("TIF-Parser: Error 60 (No Tiff file) abort.");
    FIXErrCode = err::NotTiff;
  }

  void passOne(const TifFile& f) {
    // The header keeps the offset of the first IFD at byte 4. Later rounds point to the 4 bytes
    // behind the last entry of the IFD just read.
    int64_t pointerAt = 4;
    // Both counters run on across IFDs: total limits the whole chain, and run can build up over
    // the border between two directories.
    int32_t total = 0, run = 0;
    for (;;) {
      // However the chain ends, by a null pointer, damage or a limit, run() goes on to pass two
      // with the entries read so far.
      if (!f.holds(pointerAt, 4)) {
        c("W410: ... next IFD points behind end of file. IFD input abort. Goto pass 2");
        c("I495: <End pass 1 - IFD chain lost>");
        return;
      }
      s_.NextIfd = static_cast<int32_t>(f.u32(pointerAt));
      c("I040: ... Next IFD address readen: " + std::to_string(s_.NextIfd) + "(dec) " +
        hex(static_cast<uint32_t>(s_.NextIfd)) + "(hex) ");
      if (s_.NextIfd == 0) {
        c("I400: ... Null pointer at next IFD address = IFD chain exit. Goto pass 2");
        c("I490: <End pass 1 - IFD(s) input complete>");
        return;
      }
      // Offsets of 2^31 and more appear as negative numbers and end the chain.
      if (s_.NextIfd < 0) {
        c("W420: ... next IFD pointer < 0. IFD input abort. Goto pass 2");
        c("I496: <End pass 1 - IFD chain lost>");
        return;
      }
      if (s_.NextIfd > f.length()) {
        c("W410: ... next IFD points behind end of file. IFD input abort. Goto pass 2");
        c("I495: <End pass 1 - IFD chain lost>");
        return;
      }
      ++s_.IfdNumber;
      const int64_t ifd = s_.NextIfd;
      // A stated count of 32768 or more turns negative by the cast and is then handled like an
      // empty directory.
      s_.IfdTagCount = static_cast<int16_t>(f.u16(ifd));
      c("I050: ... IFD #" + nn(s_.IfdNumber) + " found, " + std::to_string(s_.IfdTagCount) + " Tag(s).");
      // At least one entry is read for each IFD, so total grows in every round. This is what ends
      // a chain whose pointers form a circle: it stops at the limit of 512 entries.
      if (s_.IfdTagCount < 1) {
        s_.IfdTagCount = 1;
        c("W060: Image File Directory smaller than 1 tag - setted to 1. That's a questionalbl step.");
      } else if (s_.IfdTagCount > kMaxIfdEntries) {
        s_.IfdTagCount = kMaxIfdEntries;
        c("W100: Image File Directory larger then 512 tags - settet to 512. That's a questionable action.");
      }
      const int32_t n = s_.IfdTagCount;
      line("");
      line("SECTION B" + nn(s_.IfdNumber) + ": IMAGE FILE DIRECTORY #" + nn(s_.IfdNumber));
      line(std::string(37, '-'));
      line("");
      line("IFD Address:        " + std::to_string(s_.NextIfd));
      line("Number Of Tags      " + std::to_string(n));
      line("");
      line("TAG    TAG         TAG                       TAG        TAG     TAG");
      line("NO.    ADDRESS     CONTENT                   TYPE       COUNT   DATA");
      line("<Begin of Image File Directory>");
      c("I110: ... Begin IFD #" + nn(s_.IfdNumber) + " with " + std::to_string(n) + " tag(s), starting file address " +
        std::to_string(s_.NextIfd));
      for (int32_t i = 1; i <= n; ++i) {
        if (++total > kMaxEntries) {
          c("W440: ... more than 512 Tag readen. IFD input abort. Goto pass 2");
          c("");
          c("I498: <End pass 1 - 512 Tags readen. That's enough>");
          return;
        }
        // Entries follow the 2-byte count at 12 bytes each: for an IFD at offset 8 the third
        // stands at 8 + 2 + 24 = 34.
        const int64_t at = ifd + 2 + 12 * static_cast<int64_t>(i - 1);
        if (!entry(f, i, at, total, run)) return;
      }
      // With 12 entries and an IFD at offset 8 the next pointer stands at 8 + 2 + 144 = 154.
      pointerAt = ifd + 2 + 12 * static_cast<int64_t>(n);
      line("<End of Image File Directory>");
      c("I300: ... End IFD #" + nn(s_.IfdNumber) + " - File position " + std::to_string(pointerAt + 1));
    }
  }

  // Reads, lists and interprets one entry; false when the chain is taken as lost.
  bool entry(const TifFile& f, int32_t i, int64_t at, int32_t total, int32_t& run) {
    Entry e;
    e.tag = f.u16(at);
    e.type = static_cast<int16_t>(f.u16(at + 2));
    e.count = static_cast<int32_t>(f.u32(at + 4));
    s_.TagNumber = e.tag;
    s_.TagType = e.type;
    // Kept before any correction, so that cut_ can later tell whether the entry lost items.
    const int32_t stated = e.count;
    if (e.count > kMaxItems) {
      c("W120: Tag " + std::to_string(i) + " has > 65536 elements ... setted to 512 (!?)");
      e.count = kCutItems;
    } else if (e.count == 0) {
      c("W130: Tag " + std::to_string(i) + " has no elements ... acceptable only in the 2nd and following IFDs.");
    } else if (e.count < 0) {
      c("W140: Tag " + std::to_string(i) + " has < 0 elements ... setted to 0 (!?)");
      // A negative count is one of 2^31 or more in the file. The entry is kept without items and
      // has the first value -9999.
      e.count = 0;
    }
    const int32_t claimed = readItems(f, at, e);
    if (claimed != e.count)
      c("W150: Tag " + std::to_string(i) + " has " + std::to_string(claimed) +
        " elements, not all inside the file ... setted to " + std::to_string(e.count) + " (!?)");
    // Covers both ways to lose items: a count corrected above, such as 100000 to 512, and items
    // outside the file. It must be set before interpret(), since foreign() stores it in the
    // facsimile record.
    cut_ = stated != claimed || claimed != e.count;
    const bool interpreted = tagName(e.tag) != nullptr;
    // Reaches 2 only if tag and type are both unknown. A private tag with a regular type scores 1
    // and resets the run, so files with many such tags are still read through.
    const int score = (interpreted ? 0 : 1) + (knownType(e.type) ? 0 : 1);
    p_ += entryRow(i, at, e);
    interpret(e);
    platform().setStatusText("Tiff parser: tag " + std::to_string(total) + " readen ...");
    run = score == 2 ? run + 1 : 0;
    if (run > kMaxUnknownRun) {
      c("W430: ... more than 8 tags without kown ident or data type. IFD input abort. Goto pass 2");
      c("");
      c("I497: <End pass 1 - IFD chain likely lost>");
      return false;
    }
    return true;
  }

  // Stores the value in the state field of its tag. Entries of all IFDs land in the same fields,
  // so a tag that comes again in a later directory replaces the earlier value. An entry without
  // items stores -9999 in its numeric field.
  void interpret(const Entry& e) {
    const std::string v = num(e.first());
    // A function rather than a value, so that the conversion to an integer happens only for tags
    // that need one and not for resolutions or texts.
    auto whole = [&] { return vbCLng(e.first()); };
    switch (e.tag) {
      case 254: c("I200: Tag 00FE - the typically start tag - detected. Value=" + v); break;
      case 256:
        s_.ImageWidth = whole();
        c("I204: Tag 0100 - ImageWidth (number of columns) detected: " + v);
        break;
      case 257:
        s_.ImageLength = whole();
        c("I208: Tag 0101 - ImageLength (number of lines) detected: " + v);
        break;
      case 258:
        // Only the first sample counts: 8, 8, 8 of an RGB image gives 8.
        s_.BitsPerSample = whole();
        c("I212: Tag 0102 - BitsPerSample detected: " + v);
        break;
      case 259:
        s_.Compression = whole();
        c("I216: Tag 0103 - Compression detected: " + v);
        break;
      case 262:
        s_.Photometric = whole();
        c("I220: Tag 0106 - PhotometricInterpretation: " + v + " " + photometricShort(s_.Photometric));
        break;
      case 269:
        s_.Title = e.text;
        c("I224: Tag 010D - Title: »" + e.text + "«");
        break;
      case 270:
        s_.Description = e.text;
        c("I228: Tag 010E - Description: »" + e.text + "«");
        break;
      case 273:
        // Replaces the single 0 set by EXCTifReset, so the vector has as many elements as items
        // were read.
        s_.StripOffsets = roundedItems(e);
        c("I232: Tag 0111 - " + std::to_string(e.count) + " StripOffsets detected.");
        break;
      case 274:
        s_.Orientation = whole();
        c("I240: Tag 0112 - Orientation detected: " + v);
        break;
      case 277:
        s_.SamplesPerPixel = whole();
        c("I244: Tag 0115 - SamplesPerPixel detected: " + v + ". (No interpretation).");
        break;
      case 278:
        s_.RowsPerStrip = whole();
        c("I248: Tag 0116 - RowsPerStrip detected: " + v);
        break;
      case 279:
        s_.StripByteCounts = roundedItems(e);
        c("I252: Tag 0117 - " + std::to_string(e.count) + " StripByteCounts detected.");
        break;
      case 282:
        s_.XResolution = e.first();
        c("I256: Tag 011A - X resolution detected: " + v);
        break;
      case 283:
        s_.YResolution = e.first();
        c("I260: Tag 011B - Y resolution detected:         " + v);
        break;
      case 286:
        s_.XStart = e.first();
        c("I264: Tag 011E - X start address detected:      " + v);
        break;
      case 287:
        s_.YStart = e.first();
        c("I268: Tag 011F - Y start address detected:      " + v);
        break;
      case 296:
        s_.ResolutionUnit = whole();
        c("I272: Tag 0128 - ResolutionUnit detected:      " + v + " " + trimLeftBlanks(unitText(s_.ResolutionUnit)));
        break;
      case 284:
        s_.PlanarConfiguration = whole();
        c("I276: Tag 011C - Planarkonfiguration detected: " + v + " " +
          trimLeftBlanks(planarText(s_.PlanarConfiguration)));
        break;
      case 305:
        s_.GenerationProgram = e.text;
        c("I280: Tag 0131 - GenerationProgram detected:  »" + e.text + "«");
        break;
      case 306:
        s_.GenerationDate = e.text;
        c("I284: Tag 0132 - GenerationDate detected:     »" + e.text + "«");
        break;
      case 315:
        s_.Source = e.text;
        c("I288: Tag 013B - Source detected:             »" + e.text + "«");
        break;
      case 339:
        // One format must hold for all samples: 1, 1, 2 becomes 0 at the third item and stays 0.
        // Pass two then refuses the image.
        s_.SampleFormat = whole();
        for (int32_t j = 2; j <= e.count; ++j)
          if (vbCLng(e.items[static_cast<size_t>(j)]) != s_.SampleFormat) s_.SampleFormat = 0;
        c("I296: Tag 0153 - SampleFormat detected: " + v + " " + sampleFormatText(s_.SampleFormat));
        break;
      case 320:
        // The vector is one element longer than the count read, so the true count is kept beside
        // it for the length check in palette().
        s_.ColorMap = colourMap(e);
        s_.ColorMapItems = e.count;
        c("I292: Tag 0140 - Color map detected.");
        break;
      default: foreign(e, v); break;
    }
  }

  void foreign(const Entry& e, const std::string& v) {
    c("W293: Unknown tag: " + std::to_string(e.tag) + "(dec)\t" + hex(e.tag) + "(hex)\t1st value: " + v);
    if (const char* known = knownForeignTag(e.tag)) c(known);
    // Only mode -1 collects records; in other modes the tag leaves nothing but its protocol lines.
    if (mode_ != -1) return;
    TIFFacsimile r;
    r.Tag = e.tag;
    r.DataType = e.type;
    r.Count = e.count;
    r.Cut = cut_;
    if (e.type == 2) {
      r.Text = e.text;
      // A text record gets as many zeros as it has items, so Values holds Count elements for texts
      // and numbers alike.
      r.Values.assign(static_cast<size_t>(e.count), 0.0);
    } else {
      r.Values.assign(e.items.begin() + 1, e.items.begin() + 1 + e.count);
    }
    s_.Facs.push_back(std::move(r));
    s_.FacsCount = static_cast<int32_t>(s_.Facs.size());
    if (e.count != 1)
      c(std::string(e.type == 2 ? "I480: Unknown string tag. Facsimilated. ItemCounter="
                                : "I481: Unknown numeric tag. Facsimilated. ItemCounter=") +
        std::to_string(e.count));
  }

  // The order matters: the sample size sets MaxGrey, signed samples then correct it, and
  // photometric() builds the black and white levels from it. palette() comes after photometric().
  void passTwo() {
    FIXHeader& h = s_.Hdr;
    c("");
    c("I510: <Begin Pass 2 - Tags interpretation>");
    h.ImgXXXX = s_.ImageWidth;
    h.ImgYYYY = s_.ImageLength;
    c("I600: Image dimensions transfered into fiximage header");

    // Stays in force for an unsupported sample size. The data type is then the BYTE set by
    // EXCTifReset, and the failure text tells the reader why.
    s_.MaxGrey = Fixed4::fromInt(256);
    const int32_t bps = s_.BitsPerSample;
    if (bps == 1 || bps == 4) {
      h.ImgDTyp = "BYTE";
      s_.MaxGrey = Fixed4::fromInt(255);
      c("I604: Fiximage data type Byte selected ");
    } else if (bps == 8) {
      h.ImgDTyp = "BYTE";
      s_.MaxGrey = Fixed4::fromInt(255);
      c("I604: Fiximage data type Byte selected  ");
    } else if (bps == 16) {
      h.ImgDTyp = "CHAR";
      s_.MaxGrey = Fixed4::fromInt(65535);
      c("I608: Fiximage data type Char selected ");
    } else {
      failure("E!63: BitsPerSample detected:       " + std::to_string(bps) +
              ". Only 1, 4, 8 and 16 bits per sample are importable. Causes import error 63.");
      HPErrSubtextSet("BitsPerSample detected: " + std::to_string(bps) +
                      ". Only 1, 4, 8 and 16 bits per sample are importable.");
    }

    // Signed samples (elevation models mostly) keep their sign: a data type that holds it.
    if (signedSamples()) {
      h.ImgDTyp = "SHORT";
      // Replaces the type and maximum chosen above: 127 for 8 bits, 32767 for 16. Both fit into
      // SHORT.
      s_.MaxGrey = Fixed4::fromInt(bps == 8 ? 127 : 32767);
      c("I612: Signed samples. Fiximage data type Short selected");
    }

    if (s_.Compression == 1) {
      c("I632: Compression check: 1. Non-compressed image. Ok.");
    } else {
      const std::string cc = std::to_string(s_.Compression);
      failure("E!62: Compression check: " + cc + ". Compressed image. Causes import error 62.");
      HPErrSubtextSet("Compression check: " + cc + ". Compressed (no importable) image");
    }

    photometric();

    // Only a warning: the lists are stored as they are and their lengths may differ.
    if (s_.StripByteCounts.size() != s_.StripOffsets.size())
      c("W690: Warning: Number of StripByteCounts <> number of StripOffsets.");

    // Resolutions are pixels per unit, while the header counts in centimetres. Unit 3 is the
    // centimetre; other units, the missing one included, are taken as inches: 254 pixels per inch
    // give 2.54 / 254 = 0.01 cm a pixel.
    const double f = s_.ResolutionUnit == 3 ? 1.0 : 2.54;
    // A resolution of 0 would divide by zero, so the pixel becomes 0.1 cm.
    px_ = s_.XResolution == 0 ? 0.1 : f / s_.XResolution;
    py_ = s_.YResolution == 0 ? 0.1 : f / s_.YResolution;
    h.GeoNUni = "CM";
    h.GeoScaX = Fixed4::fromInt(1);
    h.GeoScaY = Fixed4::fromInt(1);
    // The first pixel centre lies one pixel size from the origin, the last at width times pixel
    // size: 1000 columns of 0.01 cm run from 0.01 to 10.
    h.GeoSWPX = Fixed4::fromDouble(px_);
    h.GeoSWPY = Fixed4::fromDouble(py_);
    h.GeoNEPX = Fixed4::fromDouble(s_.ImageWidth * px_);
    h.GeoNEPY = Fixed4::fromDouble(s_.ImageLength * py_);

    const std::string o = std::to_string(s_.Orientation);
    c(s_.Orientation == 1 ? "I710: Orientation checked: 1. Ok."
                          : "W709: Orientation checked: " + o + ". Shoud be 1, image can be rotated or mirrored.");

    palette();
    // Passes format 1, and format 2 where signedSamples() agrees. A format of 0 from mixed
    // samples, or floating point, is recorded as a failure.
    if (s_.SampleFormat != 1 && !signedSamples()) {
      const std::string f = std::to_string(s_.SampleFormat);
      failure("E!63: SampleFormat detected:        " + f + " " + sampleFormatText(s_.SampleFormat) +
              ". Only unsigned and signed integer samples of 8 and 16 bits, signed ones without a palette, are "
              "importable. Causes import error 63.");
      HPErrSubtextSet("SampleFormat detected: " + f + ". Only unsigned and signed integer samples are importable.");
    }
    c("I990: <End pass 2 - all readen tags interpreted>");
    c("I999: <End IFD protocol>");

    // The comment fields take the texts with their closing NUL, cut to 32, 32 and 128.
    h.ComTitl = textLeft(s_.Title + '\0', 32);
    h.ComNote = textLeft(s_.Source + '\0', 32);
    h.ComDesc = textLeft(s_.Description + '\0', 128);
  }

  // Signed whole-number samples the import reads: 8 or 16 bits of grey or colour values.
  bool signedSamples() const {
    // Palette images are left out because their samples are indices into the colour table, where a
    // sign has no meaning.
    return s_.SampleFormat == 2 && (s_.BitsPerSample == 8 || s_.BitsPerSample == 16) && s_.Photometric != 3;
  }

  void photometric() {
    FIXHeader& h = s_.Hdr;
    // The lowest sample: 0, or the most negative one of signed samples.
    const Fixed4 m = s_.MaxGrey, zero = signedSamples() ? Fixed4::fromInt(-1) - m : Fixed4{};
    struct Row {
      const char* mode;
      int32_t bands;
      bool printing;  // black at the maximum
      bool mono;
      const char* text;
    };
    // Indexed by the photometric value 0 to 8, so the order of the rows must not change. The row
    // without a mode keeps the place of 7, which has no interpretation here.
    static const Row rows[] = {
        {"MONO", 1, true, true, "I640: Photointerpretation detected: 0. SW-Druckfarbnorm."},
        {"MONO", 1, false, true, "I644: Photointerpretation detected: 1. SW-Lichtintensitätsnorm."},
        {"RGB", 3, false, false, "I648: Photointerpretation detected: 2. RGB light intensity norm."},
        {"RGB", 3, true, false, "I652: Photointerpretation detected: 3. Paletted RGB image."},
        {"MONO (Transparenzmaske)", 1, false, true,
         "W656: Photointerpretation detected: 4. Transparence mask. Interpretation as monochrome image with light "
         "intensity norm."},
        {"CMYK", 4, true, false, "I660: Photointerpretation detected: 5. CMYK color."},
        {"YUV", 3, true, false, "I664: Photointerpretation detected: 6. YUV-Farbe. Experimental state."},
        {nullptr, 0, false, false, nullptr},
        {"Lab", 3, false, false, "I672: Photointerpretation detected: 8. Lab-Farbe. Experimental state."},
    };
    const int32_t pi = s_.Photometric;
    // For an unlisted value the mode, bands and levels stay as EXCTifReset left them: one channel,
    // monochrome. No failure is recorded.
    if (pi < 0 || pi > 8 || rows[pi].mode == nullptr) return;
    const Row& r = rows[pi];
    h.RadMode = r.mode;
    h.ImgNofB = r.bands;
    s_.Channels = r.bands;
    // Norms that print dark on light have black at the maximum: value 0 with 8 bits gives black
    // 255 and white 0. Signed 16-bit samples with value 1 get black -32768 and white 32767.
    h.RadBLev = r.printing ? m : zero;
    h.RadWLev = r.printing ? zero : m;
    s_.Monochrome = r.mono;
    c(r.text);
  }

  void palette() {
    // Cleared first, so that each early return below leaves the image without a valid palette.
    s_.PaletteValid = false;
    if (s_.Photometric != 3) return;
    int entries = 0;
    const char* longer = nullptr;
    const char* received = nullptr;
    switch (s_.BitsPerSample) {
      case 1:
        entries = 2;
        longer = "W721: Invalid color table? - longer than 6 byte in an 1 bit-per-sample image.";
        received = "I722: RGB color table with 2 colors received.";
        break;
      case 4:
        entries = 16;
        longer = "W723: Invalid color table? - longer than 48 in a 4 bit-per-sample image.";
        received = "I724: RGB color table with 16 colors received.";
        break;
      case 8:
        entries = 256;
        longer = "W725: Invalid color table? - longer than 768 byte.";
        received = "I726: RGB color table with 256 colors received.";
        break;
      default: c("W727: BitsPerSample neither 1 nor 4 nor 8. Color table will be ignored."); return;
    }
    // A palette image without a colour map of its own has no palette: the colours of an
    // earlier file would be wrong.
    if (s_.ColorMap.empty()) {
      c("W728: Paletted image without color table. No palette.");
      return;
    }
    // A longer map only brings a warning, and its first 3 x entries values are used.
    if (s_.ColorMapItems > 3 * entries) c(longer);
    // The map has one element more than was read, so 767 items pass for 8 bits and the last blue
    // value is 0. A map shorter than that raises here, before the copy could read past its end.
    if (s_.ColorMap.size() < static_cast<size_t>(3 * entries)) raiseSubscriptOutOfRange();
    // The map holds all reds, then all greens, then all blues: with 16 colours, green of colour 5
    // is element 1 x 16 + 5 = 21. Palette entries past the colour count keep the grey ramp of
    // EXCTifReset.
    for (int ch = 0; ch < 3; ++ch)
      for (int e = 0; e < entries; ++e)
        s_.Palette[ch][e] = static_cast<float>(s_.ColorMap[static_cast<size_t>(ch * entries + e)]);
    c(received);
    s_.Channels = 3;
    s_.Monochrome = false;
    s_.PaletteValid = true;
  }

  void tail() {
    const FIXHeader& h = s_.Hdr;
    line("");
    line("SECTION C -- IMAGE FILE DIRECTORY INPUT PROTOCOL");
    line(std::string(48, '-'));
    line("");
    // Inserted as it stands now, so what c() is to show must be written before tail() runs.
    p_ += s_.IfdProtocol;
    line("");
    line("SECTION D -- FAILURE PROTOCOL");
    line(std::string(29, '-'));
    line("");
    if (s_.FailureProtocol.empty()) {
      line("No Errors detected");
    } else {
      p_ += s_.FailureProtocol;
    }
    line("");
    line("SECTION E -- DETECTED DATA");
    line(std::string(26, '-'));
    line("");
    line("BitsPerSample:      " + std::to_string(s_.BitsPerSample));
    line("NumberOfChaneels:   " + std::to_string(s_.Channels));
    line("PhotometricInterpr.:" + std::to_string(s_.Photometric) + "\t" + photometricLong(s_.Photometric));
    line("Title:             »" + s_.Title + "«");
    line("Description:       »" + s_.Description + "«");
    line("Strips (StripOffs)  " + std::to_string(s_.StripOffsets.size()));
    line("Orientation:        " + std::to_string(s_.Orientation));
    line("SamplesPerPixel:    " + std::to_string(s_.SamplesPerPixel));
    line("RowsPerStrip:       " + std::to_string(s_.RowsPerStrip));
    line("Strips (StripBytC): " + std::to_string(s_.StripByteCounts.size()));
    line("X resolution:       " + num(s_.XResolution) + "\t");
    line("Y resolution:       " + num(s_.YResolution) + "\t");
    line("X start:            " + num(s_.XStart) + "\t");
    line("Y start:            " + num(s_.YStart) + "\t");
    line("ResolutionUnit:     " + std::to_string(s_.ResolutionUnit) + "\t" + unitText(s_.ResolutionUnit));
    line("PlanarConfiguration:" + std::to_string(s_.PlanarConfiguration) + "\t" + planarText(s_.PlanarConfiguration));
    line("GenerationProgram: »" + s_.GenerationProgram + "«");
    line("GenerationDate:    »" + s_.GenerationDate + "«");
    line("Source:            »" + s_.Source + "«");
    line("");
    line("Number of columns:  " + std::to_string(h.ImgXXXX));
    line("Number of lines:    " + std::to_string(h.ImgYYYY));
    line("Number of bands:    " + std::to_string(h.ImgNofB));
    line("Data type:          " + h.ImgDTyp.str());
    line("");
    auto pair = [&](const char* label, double a, double b) {
      line(label + right(formatPattern(a, "#0.0000"), 16) + "    " + right(formatPattern(b, "#0.0000"), 16));
    };
    // The first four pairs are computed from the full pixel sizes, the last two come from the
    // Fixed4 values in the header, so a difference shows what the storage rounded.
    pair("Image size X/Y:     ", s_.ImageWidth * px_, s_.ImageLength * py_);
    pair("Pixel size X/Y:     ", px_, py_);
    pair("SW pixel centre:    ", px_, py_);
    pair("NE pixel centre:    ", s_.ImageWidth * px_, s_.ImageLength * py_);
    pair("SW pixel centre:    ", h.GeoSWPX.toDouble(), h.GeoSWPY.toDouble());
    pair("NE pixel centre:    ", h.GeoNEPX.toDouble(), h.GeoNEPY.toDouble());
    line("");
    line("Radio unit:         " + formatFixed(s_.MaxGrey));
    line("Black level:        " + formatFixed(h.RadBLev));
    line("White level:        " + formatFixed(h.RadWLev));
    line("");
    if (s_.PaletteValid) {
      line("Color table:        ");
      // Lists all 256 entries even for tables of 2 or 16 colours.
      for (int e = 0; e < 256; ++e)
        line(std::string(15, ' ') + digits(e, 3) + ": " + right(formatGeneralSingle(s_.Palette[0][e]), 12) +
             right(formatGeneralSingle(s_.Palette[1][e]), 12) + right(formatGeneralSingle(s_.Palette[2][e]), 12));
    } else {
      line("Color table:        <not existing>");
    }
    if (mode_ == -1) {
      // The text is built in the state as well, so the same wording is there after the protocol is
      // gone.
      EXCTifFacsimileText(s_.FacsimileText);
      line("");
      line("FACSIMILE RECORDS");
      line(std::string(17, '-'));
      line("");
      p_ += s_.FacsimileText;
    }
    line("");
    line("");
    line("End parser protocol.");
  }

  const std::string& path_;
  std::string& p_;
  int16_t mode_;
  TIFState& s_;
  // Set in pass two and read again by tail(), which relies on that order.
  double px_ = 0.01, py_ = 0.01;
  bool cut_ = false;  // the entry being interpreted kept fewer items than it claimed
};

const char* facsTypeText(int16_t t) {
  switch (t) {
    case 1: return "1 (=Byte)";
    case 2: return "2 (=String)";
    case 3: return "3 (=Short)";
    case 4: return "4 (=Long)";
    case 5: return "5 (=Ratio)";
    case 7: return "7 (=Adobe or ICC Special Undefined)";
    case 17: return "17 (=Single)";
    case 18: return "18 (=Double)";
    // The null pointer tells the caller to print the bare number with the word Unknown.
    default: return nullptr;
  }
}

}  // namespace

// Sets what an image has when its file leaves a tag out: one unsigned 8-bit grey channel,
// uncompressed, 254 pixels per inch. ColorMap, the facsimile records and IfdProtocol are not
// touched; EXCTifRead clears them as needed.
void EXCTifReset() {
  TIFState& s = TifState;
  s.ByteOrder = 0;
  s.Version = 0;
  s.ImageWidth = 1;
  s.ImageLength = 1;
  s.BitsPerSample = 8;
  s.Compression = 1;
  s.Photometric = 1;
  s.Title.clear();
  s.Description.clear();
  // One strip here and one in StripByteCounts, so a file without both tags causes no warning about
  // unequal numbers.
  s.StripOffsets = {0};
  s.Orientation = 1;
  s.SamplesPerPixel = 1;
  s.RowsPerStrip = 1;
  s.StripByteCounts = {0};
  s.XResolution = 254;
  s.YResolution = 254;
  s.PlanarConfiguration = 1;
  s.SampleFormat = 1;
  s.XStart = 0;
  s.YStart = 0;
  s.ResolutionUnit = 2;
  s.GenerationProgram.clear();
  s.GenerationDate.clear();
  s.Source.clear();
  // A grey ramp: each index maps to itself in all three channels.
  for (auto& channel : s.Palette)
    for (int i = 0; i < 256; ++i) channel[i] = static_cast<float>(i);
  s.Channels = 1;
  s.Monochrome = true;
  s.FailureProtocol.clear();
  s.IfdNumber = 0;
  s.NextIfd = 0;
  s.IfdTagCount = 0;
  s.TagNumber = 0;
  s.TagType = 0;
  int32_t x = 64, y = 64;
  uint8_t bands = 1;
  FIXHdrInit(s.Hdr, x, y, bands, 1, "BYTE");
}

void EXCTifFacsimileClear() {
  TifState.FacsCount = 0;
  TifState.Facs.clear();
}

void EXCTifFacsimileText(std::string& text) {
  const TIFState& s = TifState;
  text = "Faksimilierte Tags: " + std::to_string(s.FacsCount) + kEol;
  // Bounded by the counter and by the vector, so the loop stays inside the records even if the two
  // differ.
  for (int32_t i = 1; i <= s.FacsCount && i <= static_cast<int32_t>(s.Facs.size()); ++i) {
    const TIFFacsimile& r = s.Facs[static_cast<size_t>(i - 1)];
    text += kEol;
    text += "Tag Facsimile No. " + nn(i) + ":            " + std::to_string(r.Tag) + "(dec)    " + hex(r.Tag) +
            "(hex)" + kEol;
    const char* type = facsTypeText(r.DataType);
    text += std::string("Datentyp:             ") + (type ? type : std::to_string(r.DataType) + " (Unknown)") + kEol;
    text += "Datenzähler:          " + std::to_string(r.Count) + kEol;
    if (r.DataType == 2) {
      text += "Wert (String):         »" + r.Text + "«";
    } else {
      text += "Wert (Numerisch):     ";
      const int32_t n = std::min<int32_t>(r.Count, static_cast<int32_t>(r.Values.size()));
      for (int32_t h = 1; h <= n; h += 10) {
        const int32_t last = std::min(h + 9, n);
        text += std::string(kEol) + "  " + digits(h, 4) + ":\t";
        for (int32_t j = h; j <= last; ++j) {
          // Values from 32 to 255 are shown as Windows-1252 characters, 65 as A; others become a
          // dot, so that each value keeps one place.
          const double v = r.Values[static_cast<size_t>(j - 1)];
          if (v >= 32 && v <= 255)
            appendUtf8(text, cp1252ToCodePoint(static_cast<uint8_t>(roundHalfEven(v))));
          else
            text += "·";
        }
        text += "\t";
        for (int32_t j = h; j <= last; ++j) text += num(r.Values[static_cast<size_t>(j - 1)]) + "\t";
      }
    }
    text += kEol;
  }
}

void EXCTifFacsimileShow() {
  runOperation({}, [](OperationRun&) {
    // Built anew from the records at each call, so the window shows them as they are now.
    EXCTifFacsimileText(TifState.FacsimileText);
    TextWindowRequest w;
    w.title = "Actual Tiff facsimile record";
    w.text = TifState.FacsimileText;
    w.helpPage = "Tiff-Facsimiles";
    w.monospaced = true;
    w.editable = false;
    w.modal = false;
    QLBTextWindowShow(w);
    platform().setStatusText("Facsimile record output ...");
  });
}

void EXCTifRead(const std::string& path, std::string& protocol, int16_t facsimileMode) {
  // Reset before the operation starts, so that a value found after the call comes from this read
  // and not from an earlier one.
  FIXErrCode = 0;
  TIFState& s = TifState;
  s.IfdNumber = 0;
  protocol.clear();
  runOperation({.freshErrors = true}, [&](OperationRun&) {
    // The defaults must be in place before the Reader runs, since it writes only the fields whose
    // tags occur; otherwise values of the previous file would pass for those of this one.
    EXCTifReset();
    // Every file brings its own colour map or none.
    s.ColorMap.clear();
    s.ColorMapItems = 0;
    // Without facsimile mode the records of an earlier read stay available for
    // EXCTifFacsimileShow.
    if (facsimileMode == -1) EXCTifFacsimileClear();
    s.IfdProtocol.clear();
    s.FailureProtocol.clear();
    Reader(path, protocol, facsimileMode).run();
  });
}

void EXCTifParser(int16_t facsimileMode) {
  excRunOnSource({}, {"Tiff parser", kTifFilter, "Tiff parser aborted."}, [&](const std::string& path) {
    std::string protocol;
    EXCTifRead(path, protocol, facsimileMode);
    excShowParserProtocol("Tiff parser protocol", "Das Tiff-Dateiformat", protocol, "Tiff parser: Finished.");
    // The shown protocol already contains both texts as sections C and D, so the copies in the
    // state can go; a TestFlag of -1 keeps them.
    if (TestFlag != -1) {
      TifState.IfdProtocol.clear();
      TifState.FailureProtocol.clear();
    }
  });
}

}  // namespace qlb

#include "engine/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/AtomicFile.h"

namespace ludo::engine {

namespace {
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t offset = 0;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->offset + length > reader->bytes->size()) png_error(png, "truncated PNG");
  std::memcpy(data, reader->bytes->data() + reader->offset, length);
  reader->offset += length;
}

// libpng reports problems by longjmp; these keep it from printing to stderr.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}
}  // namespace

std::vector<uint8_t> encodePng(const Pixels& pixels, PngChannels channels) {
  if (pixels.empty() || pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  // As in decodePng: what changes after setjmp lives behind a fixed pointer.
  std::vector<uint8_t>* volatile const out = new std::vector<uint8_t>();
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    delete out;
    return {};
  }
  png_set_write_fn(png, out, appendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
               channels == PngChannels::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The rows stay RGBA in memory; for an RGB file libpng strips the fourth byte.
  if (channels == PngChannels::Rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < pixels.height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.rgba.data() + static_cast<size_t>(y) * pixels.width * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::vector<uint8_t> result = std::move(*out);
  delete out;
  return result;
}

std::optional<Pixels> decodePng(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  // libpng's errors longjmp back to the setjmp below. Locals changed after
  // setjmp are indeterminate after the jump, so everything that changes lives
  // on the heap behind a pointer that does not; the pointer is volatile so the
  // optimiser cannot fold the allocation into registers (clang did, and leaked).
  struct Work {
    Reader reader;
    Pixels pixels;
    std::vector<png_bytep> rows;
  };
  Work* volatile const work = new Work{Reader{&bytes}, {}, {}};
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    delete work;
    return std::nullopt;
  }
  png_set_read_fn(png, &work->reader, readBytes);
  png_set_user_limits(png, 8192, 8192);  // an image from outside may not ask for gigabytes
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  Pixels& out = work->pixels;
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  if (png_get_rowbytes(png, info) != static_cast<size_t>(out.width) * 4) png_error(png, "unexpected layout");
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  work->rows.resize(static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) work->rows[y] = out.rgba.data() + static_cast<size_t>(y) * out.width * 4;
  png_read_image(png, work->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  Pixels result = std::move(work->pixels);
  delete work;
  return result;
}

WriteResult writePng(const std::filesystem::path& file, const Pixels& pixels, PngChannels channels) {
  const auto bytes = encodePng(pixels, channels);
  if (bytes.empty()) return WriteResult::Failed;
  return writeFileAtomically(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             FileMode::Shared)
             ? WriteResult::Written
             : WriteResult::Failed;
}

}  // namespace ludo::engine

// JPEG decoding through libjpeg-turbo, colour and grey, straight to 8-bit RGBA.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// libjpeg's header uses FILE and size_t without including what declares them.
#include <jpeglib.h>

#include "platform/kit/image_formats.h"

namespace kit {
namespace {

// A progressive file may hold any number of scans, each a full pass over the image; real pictures
// need a handful, so a flood of them is treated as a corrupt file rather than decoded for minutes.
constexpr int kMaxScans = 256;

// Plain C data only: libjpeg may jump back to the setjmp point in RunJpegJob at any call.
struct JpegJob {
  jpeg_error_mgr errors;  // first, so the library's error pointer is also the job's
  jmp_buf escape;
  jpeg_progress_mgr progress;
  const uint8_t* data;
  size_t size;
  uint32_t width;
  uint32_t height;
  uint8_t* pixels;  // malloc'd width * height * 4 bytes, R G B A
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  JpegJob* job = reinterpret_cast<JpegJob*>(cinfo->err);
  std::longjmp(job->escape, 1);
}

// libjpeg reports a truncated or damaged stream as a warning and goes on with grey; for us that is
// a corrupt file.
void JpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) {
    JpegErrorExit(cinfo);
  }
}

void JpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    JpegErrorExit(cinfo);
  }
}

// The one function that libjpeg may jump out of: no C++ object on its stack.
int RunJpegJob(JpegJob* job, jpeg_decompress_struct* cinfo) {
  cinfo->err = jpeg_std_error(&job->errors);
  job->errors.error_exit = JpegErrorExit;
  job->errors.emit_message = JpegMessage;
  if (setjmp(job->escape)) {
    jpeg_destroy_decompress(cinfo);
    std::free(job->pixels);
    job->pixels = nullptr;
    return 0;
  }
  jpeg_create_decompress(cinfo);
  job->progress.progress_monitor = JpegProgress;
  cinfo->progress = &job->progress;
  jpeg_mem_src(cinfo, job->data, static_cast<unsigned long>(job->size));
  jpeg_read_header(cinfo, TRUE);
  if (!ImageSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    JpegErrorExit(reinterpret_cast<j_common_ptr>(cinfo));
  }
  // libjpeg-turbo converts colour and grey alike to R G B A bytes with an opaque alpha.
  cinfo->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo);
  job->width = cinfo->output_width;
  job->height = cinfo->output_height;
  if (cinfo->output_components != 4) {
    JpegErrorExit(reinterpret_cast<j_common_ptr>(cinfo));
  }
  job->pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(job->width) * job->height * 4u));
  if (job->pixels == nullptr) {
    JpegErrorExit(reinterpret_cast<j_common_ptr>(cinfo));
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = job->pixels + static_cast<size_t>(cinfo->output_scanline) * job->width * 4u;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  return 1;
}

}  // namespace

HRESULT DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& image) {
  image = DecodedImage{};
  if (size == 0) {
    return result::kKitInvalidBitmap;
  }
  JpegJob job{};
  job.data = data;
  job.size = size;
  jpeg_decompress_struct cinfo{};
  if (RunJpegJob(&job, &cinfo) == 0) {
    return result::kKitInvalidBitmap;
  }
  TakeRgbaBytes(job.pixels, job.width, job.height, image);
  return result::kOk;
}

}  // namespace kit

// One program instance printing price labels, for the test of several printing
// into one label folder at once: waits for the go, then writes `jobs` label
// files, each naming its instance and job.
//   label_printer_probe DATA_ROOT INSTANCE JOBS GO_FILE
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "core/labels/label_jobs.h"
#include "core/labels/shelf_labels.h"
#include "platform/base/paths.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace lumenar;
  if (argc != 5) return 2;
  try {
    setDataRoot(argv[1]);
    const std::string instance = argv[2];
    const int jobs = std::stoi(argv[3]);
    const fs::path go = argv[4];
    core::LabelProduct product{"Arruela", 1, {}};
    while (!fs::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int job = 0; job < jobs; ++job) {
      const std::string text = core::jobHeader() +
                               core::priceLabel(product, 1, "Loja " + instance + "-" + std::to_string(job),
                                                makeDate(2026, 3, 5)) +
                               core::jobTrailer();
      if (!core::writeLabelFile(text, [](const std::string& m) { std::cerr << m << "\n"; })) return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

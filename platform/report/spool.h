#pragma once
// Jobs handed to the system's print spooler (CUPS's lp): a document it can
// print by itself (a PDF) or raw bytes a counter printer takes as they are.
// The queue's name travels as one argument; no shell reads it.
#include <string>
#include <string_view>

namespace lumenar::report {

enum class JobKind { Document, Raw };

// Throws std::runtime_error with `refusal` when the spooler cannot be started
// or refuses the job.
void spoolJob(const std::string& queue, std::string_view bytes, JobKind kind, const std::string& refusal);

}  // namespace lumenar::report

// pavik-convert: converts amounts between lire and euro from the command line or standard
// input, printing exactly the result texts of the converter window.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "cli/command_line.h"
#include "cli/conversion.h"
#include "cli/line_reader.h"
#include "cli/output_buffer.h"
#include "cli/printable.h"
#include "cli/standard_streams.h"
#include "cli/worker_pool.h"
#include "platform/settings_source.h"

namespace {

using namespace pavik;
using namespace pavik::cli;

constexpr int kAllConverted = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Best effort: there is nowhere left to report a failure of the error output itself.
void WriteErrorText(std::string_view text) {
  while (!text.empty()) {
    const std::ptrdiff_t put = WriteSome(STDERR_FILENO, text);
    if (put < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

void ReportProblem(std::string_view what, std::string_view detail) {
  std::string text(kProgramName);
  text += ": ";
  text += what;
  if (!detail.empty()) {
    text += ": ";
    text += detail;
  }
  text += "\n";
  WriteErrorText(text);
}

// A reader that has gone away (as "| head -1" does) ends the run without a message: with the
// default SIGPIPE action the process ends before it gets here, and with SIGPIPE ignored the
// quiet status 1 says the same.
int WriteFailed(const WriteError& error) {
  if (error.ErrorNumber() != EPIPE) ReportProblem("write error", error.what());
  return kFailed;
}

int PrintText(std::string_view text) {
  OutputBuffer out(STDOUT_FILENO);
  out.Text().Append(text);
  try {
    out.Flush();
  } catch (const WriteError& error) {
    return WriteFailed(error);
  }
  return kAllConverted;
}

int Run(const CommandLine& command, TRegionalSettings settings, unsigned worker_count) {
  command.overrides.ApplyTo(settings);
  const AmountConverter converter(command.direction, std::move(settings));

  OutputBuffer out(STDOUT_FILENO);
  OutputBuffer errors(STDERR_FILENO, 1 << 12);
  bool all_converted = false;
  try {
    if (command.amounts.empty()) {
      WorkerPool workers(worker_count);
      LineReader input(STDIN_FILENO, worker_count > 1 ? kParallelChunk : LineReader::kDefaultChunk,
                       kAmountTextExamined, worker_count > 1 ? ParallelBuffers(worker_count) : 2);
      all_converted = ConvertLines(converter, input, out, errors, workers);
    } else {
      all_converted = ConvertAmounts(converter, command.amounts, out, errors);
    }
  } catch (const WriteError& error) {
    errors.TryFlush();  // the faults met before still name their lines
    return WriteFailed(error);
  } catch (const ReadError& error) {
    // What was converted before the failure is still written, then the failure is named.
    try {
      out.Flush();
    } catch (const WriteError& write_error) {
      return WriteFailed(write_error);
    }
    errors.TryFlush();
    ReportProblem("read error", error.what());
    return kFailed;
  }
  return all_converted ? kAllConverted : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareStandardStreams();
  try {
    const std::span<const char* const> args =
        argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                 : std::span<const char* const>();
    CommandLine command;
    try {
      command = ParseCommandLine(args);
    } catch (const UsageError& error) {
      ReportProblem(error.what(), "");
      WriteErrorText(UsageHint());
      return kUsage;
    }
    switch (command.action) {
      case CommandLine::Action::Help:
        return PrintText(HelpText());
      case CommandLine::Action::Version:
        return PrintText(VersionText());
      case CommandLine::Action::Convert:
        break;
    }
    // A name that cannot be loaded would quietly give the settings of no locale at all, which
    // is never what the user meant.
    std::optional<TRegionalSettings> settings =
        command.locale ? SettingsOfNamedLocale(*command.locale) : SystemRegionalSettings();
    if (!settings) {
      ReportProblem("locale " + QuotedForMessage(*command.locale) + " cannot be loaded", "");
      WriteErrorText(UsageHint());
      return kUsage;
    }
    unsigned worker_count = 1;
    try {
      worker_count = WorkerCount(std::getenv("PAVIK_CONVERT_THREADS"));
    } catch (const std::invalid_argument& error) {
      ReportProblem(error.what(), "");
      return kUsage;
    }
    return Run(command, std::move(*settings), worker_count);
  } catch (const std::exception& error) {
    ReportProblem(error.what(), "");
    return kFailed;
  }
}

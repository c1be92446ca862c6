/*
 * Turns each logged message into a LogEntry, keeps it in a fixed ring in memory and appends its
 * JSON line to the file of its UTC day. The free functions at the end all go through AppLogger:
 * write() stamps and formats the entry, stores it under ring_mutex_, and appends to the file only
 * after that lock is released, so a slow disk does not hold up readers of the ring. recent()
 * answers from the ring alone and never reads the files.
 */
#include "logging/app_logger.h"

#include <fstream>
#include <system_error>

#include "logging/log_line.h"

namespace tamber {

AppLogger::AppLogger(std::filesystem::path logs_folder, std::shared_ptr<const Clock> clock)
    : folder_(std::move(logs_folder)),
      clock_(std::move(clock)),
      ring_(std::make_unique<std::array<LogEntry, kLogRingCapacity>>()) {
  // The error_code overload keeps a failed creation from throwing out of the constructor.
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
}

std::string daily_log_file_name(TimePoint moment) { return "lumekits-" + format_utc_date(moment) + ".jsonl"; }

void AppLogger::write(LogLevel level, LogScope scope, std::string message, std::optional<std::string> detail) {
  const TimePoint moment = clock_->now();
  LogEntry entry{format_timestamp(moment), level, scope, std::move(message), std::move(detail)};
  // The line is made before the entry is moved into the ring, since the move leaves its texts in
  // an unspecified state.
  std::string line = log_entry_json(entry);
  append_to_ring(std::move(entry));
  append_to_file(std::move(line), moment);
}

void AppLogger::append_to_ring(LogEntry entry) {
  std::lock_guard lock(ring_mutex_);
  // When full, the oldest entry's slot is overwritten and the next oldest becomes the start. With
  // ring_start_ at 499 the new entry lands in slot 499 and the start wraps to 0.
  if (ring_size_ == kLogRingCapacity) {
    (*ring_)[ring_start_] = std::move(entry);
    ring_start_ = (ring_start_ + 1) % kLogRingCapacity;
  } else {
    (*ring_)[(ring_start_ + ring_size_) % kLogRingCapacity] = std::move(entry);
    ++ring_size_;
  }
}

void AppLogger::append_to_file(std::string line, TimePoint moment) const {
  // Added first, so that the text and its line feed go out in one write call.
  line.push_back('\n');
  // Opened for appending and closed again for every entry: nothing is buffered
  // between calls, and a new UTC date simply opens the next file. A folder that
  // has gone is not made again here.
  std::ofstream file(folder_ / daily_log_file_name(moment), std::ios::binary | std::ios::app);
  if (!file) return;
  file.write(line.data(), static_cast<std::streamsize>(line.size()));
}

std::vector<LogEntry> AppLogger::recent(std::size_t count) const {
  std::lock_guard lock(ring_mutex_);
  const std::size_t taken = std::min(count, ring_size_);
  std::vector<LogEntry> entries;
  entries.reserve(taken);
  // Positions count from the oldest entry: with 500 held and 20 asked for, i runs from 480 to 499.
  // A count of 0 gives an empty list.
  for (std::size_t i = ring_size_ - taken; i < ring_size_; ++i) {
    entries.push_back((*ring_)[(ring_start_ + i) % kLogRingCapacity]);
  }
  return entries;
}

void write_log_entry(AppLogger& logger, LogLevel level, LogScope scope, std::string message,
                     std::optional<std::string> detail) {
  logger.write(level, scope, std::move(message), std::move(detail));
}

void log_info(AppLogger& logger, LogScope scope, std::string message) {
  logger.write(LogLevel::Info, scope, std::move(message));
}

void log_app_error(AppLogger& logger, LogScope scope, const AppError& error) {
  logger.write(LogLevel::Error, scope, error.message, format_optional_detail(error));
}

std::vector<LogEntry> recent_log_entries(const AppLogger& logger, std::size_t count) { return logger.recent(count); }

}  // namespace tamber

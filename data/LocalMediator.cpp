#include "data/LocalMediator.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <map>
#include <thread>

#include "data/ProgressState.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"
#include "engine/time/DateTime.h"
#include "engine/time/Task.h"

namespace Data {

thread_local std::vector<char> Progress::Distributor::LocalMediator::tokens;

namespace {
// 0001-01-01 00:00:00 UTC: older than any file.
constexpr double kSmallestTime = -62135596800.0;

std::string Join(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
  return joined;
}

// Slot buffers written and synced at once in a pass.
constexpr size_t kWritingThreads = 4;

// Worker thread: every ".slot", ".backup" and ".buffer" file of the folder; the first failure ends it.
void DeleteSlotFiles(const std::string& folder) {
  for (const std::string& file : engine::Files::List(folder)) {
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos) continue;
    const std::string_view extension = std::string_view(file).substr(dot);
    if (extension != ".slot" && extension != ".backup" && extension != ".buffer") continue;
    const engine::FileResult r = engine::Files::Delete(engine::Files::Combine(folder, file));
    if (!r.Ok()) {
      engine::Log::ErrorFormat("Mediator[Local]: {0}", r.message);
      return;
    }
  }
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

Progress::Distributor::LocalMediator::LocalMediator() {
  const engine::FileResult r = engine::Files::EnsureDirectory(SlotsPath());
  if (!r.Ok()) Error("the slot folder cannot be made: " + r.message);
}

std::string Progress::Distributor::LocalMediator::SlotsPath() { return engine::Files::DataPath(); }

const char* Progress::Distributor::LocalMediator::Extension(FileIntent intent) {
  switch (intent) {
    case FileIntent::Data:
      return ".slot";
    case FileIntent::Backup:
      return ".backup";
    case FileIntent::Buffer:
      return ".buffer";
  }
  return ".slot";
}

std::string Progress::Distributor::LocalMediator::GetPath(const std::string& slotName, FileIntent intent) {
  return engine::Files::Combine(SlotsPath(), slotName + Extension(intent));
}

bool Progress::Distributor::LocalMediator::IsJsonAlike(std::string_view text) {
  if (IsBlank(text)) return false;
  tokens.clear();
  bool rootClosed = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The reader refuses a NUL byte anywhere, anything but white space after the root's closing bracket
    // and nesting deeper than its limit; the two must agree, or a sound slot yields to an older backup.
    if (c == '\0') return false;
    if (rootClosed) {
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
      continue;
    }
    const bool inString = !tokens.empty() && tokens.back() == '"';
    // An escaped quote stays inside its string: quest ids come from fetched tables and may hold one.
    if (inString && c == '\\') {
      ++i;
      continue;
    }
    if (c == '"') {
      if (inString) {
        tokens.pop_back();
      } else {
        tokens.push_back(c);
      }
      continue;
    }
    if (inString) continue;
    if (std::find(std::begin(startTokens), std::end(startTokens), c) != std::end(startTokens)) {
      if (tokens.size() >= static_cast<size_t>(engine::Json::MaxDepth)) return false;
      tokens.push_back(c);
      continue;
    }
    const auto finish = std::find(std::begin(finishTokens), std::end(finishTokens), c);
    if (finish == std::end(finishTokens)) continue;
    if (tokens.empty()) return false;
    const char opener = startTokens[finish - std::begin(finishTokens)];
    const char popped = tokens.back();
    tokens.pop_back();
    if (popped != opener) return false;
    rootClosed = tokens.empty();
  }
  return tokens.empty();
}

bool Progress::Distributor::LocalMediator::IsSoundDocument(std::string_view text, std::string* why) {
  const std::string_view body = engine::Json::StripBom(text);
  if (!IsJsonAlike(body)) {
    if (why) *why = " is empty or cut short";
    return false;
  }
  engine::JsonDocument probe;
  std::string error;
  if (!engine::Json::Parse(body, probe, &error) || !probe.IsObject()) {
    if (why) *why = " is not a slot document (" + (error.empty() ? "not an object" : error) + ")";
    return false;
  }
  return true;
}

engine::Task<std::shared_ptr<Progress::State>> Progress::Distributor::LocalMediator::Load() {
  return LoadListed(engine::Files::List(SlotsPath()));
}

engine::Task<std::shared_ptr<Progress::State>> Progress::Distributor::LocalMediator::LoadListed(
    std::vector<std::string> fileNames) {
  Log("loading slots");
  std::map<std::string, std::string> documents;
  std::vector<std::string> taken;
  double changeTime = kSmallestTime;
  // Each file is read once over a scratch state first: a document whose fields have the wrong types is
  // damaged, and reading it would turn what did not parse into defaults that the next save makes final.
  State scratch(StateSource::Local, kSmallestTime);
  std::map<std::string, std::pair<std::string, double>> damaged;  // read only when nothing sound is left
  const std::string folder = SlotsPath();
  for (const std::string& file : fileNames) {
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos) continue;
    const std::string name = file.substr(0, dot);
    const std::string_view extension = std::string_view(file).substr(dot);
    const bool isBackup = extension == Extension(FileIntent::Backup);
    if (extension != Extension(FileIntent::Data) && !isBackup) continue;
    if (isBackup && documents.count(name)) continue;  // the slot's own file came first

    const std::string path = engine::Files::Combine(folder, file);
    Log("loading " + path);
    const std::optional<std::string> text = engine::Files::ReadAllText(path);
    if (!text) continue;  // the file layer has said why
    const std::string_view body = engine::Json::StripBom(*text);
    // A cut-short or empty file fails the bracket test; one that passes it may still be no document.
    // Either way the other file of the slot, when it is sound, serves instead.
    std::string why;
    if (!IsSoundDocument(body, &why)) {
      Warn(path + why + "; skipped");
      continue;
    }
    if (Slot* check = scratch.TryGetSlot(name); check && !check->Parse(body)) {
      Warn(path + " is damaged (fields of the wrong type or out of range); skipped");
      if (!damaged.count(name))
        damaged[name] = {std::string(body), engine::Files::LastWriteTime(path).value_or(kSmallestTime)};
      continue;
    }
    if (!documents.count(name)) taken.push_back(name);
    documents[name] = std::string(body);
    changeTime = std::max(changeTime, engine::Files::LastWriteTime(path).value_or(changeTime));
  }
  for (auto& [name, copy] : damaged) {
    if (documents.count(name)) continue;
    Warn("slot " + name +
         " has no sound file; its damaged one is read with the fields that did not parse at "
         "their defaults");
    taken.push_back(name);
    documents[name] = std::move(copy.first);
    changeTime = std::max(changeTime, copy.second);
  }
  if (documents.empty()) changeTime = engine::Clock::UtcNow();
  Log("Slots [" + Join(taken) + "] are loaded for " +
      engine::DateTime::FromUnixSeconds(changeTime).ToString());
  co_return std::make_shared<State>(StateSource::Local, changeTime, documents);
}

// One slot of a pass: filled on the main thread, its file work and outcome on the worker.
struct SlotFile {
  std::string name;
  uint64_t changes = 0;
  std::string document;
  std::string buffer, data, backup;
  bool checkCurrent = false;  // the ".slot" about to become the backup was not written by this run
  std::string warning;        // the ".slot" was not sound and is not kept
  engine::FileResult result;
};

struct Progress::Distributor::LocalMediator::Pass {
  std::string folder;
  std::vector<SlotFile> slots;
};

std::shared_ptr<Progress::Distributor::LocalMediator::Pass> Progress::Distributor::LocalMediator::Prepare(
    State& state) {
  auto pass = std::make_shared<Pass>();
  pass->folder = SlotsPath();
  const int bit = DirtyBitIndex();
  for (const auto& [name, slot] : state.Slots()) {
    if (!slot->IsDirty(bit)) continue;
    try {
      SlotFile file;
      file.name = name;
      file.changes = slot->Changes();
      file.document = std::string(ByteOrderMark) + slot->ToString();
      file.buffer = GetPath(name, FileIntent::Buffer);
      file.data = GetPath(name, FileIntent::Data);
      file.backup = GetPath(name, FileIntent::Backup);
      file.checkCurrent = !writtenThisRun_.count(name);
      pass->slots.push_back(std::move(file));
    } catch (const std::exception& e) {
      Error("slot " + name + " is not saved: " + e.what());
    }
  }
  return pass;
}

void Progress::Distributor::LocalMediator::WriteFiles(Pass& pass) {
  // Each slot's buffer is written, synced and put in place on a few threads at once: the file system commits
  // syncs that wait together in one journal commit, so a pass costs about one sync, not one per slot, and
  // one slot's renames run while another's sync waits.
  if (pass.slots.empty()) return;
  std::atomic<size_t> next{0};
  auto writeBuffers = [&pass, &next] {
    for (size_t i = next++; i < pass.slots.size(); i = next++) {
      SlotFile& file = pass.slots[i];
      // The file about to become the backup is checked once per run (later ones are this run's own): a
      // damaged one would push out the backup, the only good copy there may be.
      if (file.checkCurrent) {
        std::string why;
        if (auto current = engine::Files::ReadAllText(file.data);
            current && !IsSoundDocument(*current, &why)) {
          file.warning = file.data + why + "; it is replaced and " + file.backup + " is kept";
          file.backup.clear();
        }
      }
      file.result = engine::Files::WriteAllText(file.buffer, file.document);
      // The buffer is synced before it replaces its data file, so a crash leaves the old or the new document
      // under ".slot", never a part of one.
      if (file.result.Ok())
        file.result =
            engine::Files::Replace(file.buffer, file.data, file.backup, engine::Files::FolderSync::Later);
    }
  };
  {
    const size_t helpers = std::min<size_t>(kWritingThreads, pass.slots.size()) - 1;
    std::vector<std::jthread> threads;
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(writeBuffers);
    writeBuffers();
  }
  // The folder is synced once, after every replace of the pass.
  const bool replaced =
      std::any_of(pass.slots.begin(), pass.slots.end(), [](const SlotFile& f) { return f.result.Ok(); });
  if (!replaced) return;
  // Until the folder is synced no replace of the pass is durable: a failure here fails them all.
  const engine::FileResult synced = engine::Files::FsyncDirectory(pass.folder);
  if (synced.Ok()) return;
  for (SlotFile& file : pass.slots)
    if (file.result.Ok()) file.result = synced;
}

void Progress::Distributor::LocalMediator::Finish(State& state, const Pass& pass) {
  lastSavedSlotNames_.clear();
  const int bit = DirtyBitIndex();
  for (const SlotFile& file : pass.slots) {
    if (!file.warning.empty()) Warn(file.warning);
    if (!file.result.Ok()) {
      const ErrorType type = GetErrorType(file.result.error);
      if (Progress* progress = Progress::Instance()) progress->OnError.Invoke(type);
      if (type == ErrorType::DiskFull) {
        Warn(file.result.message);
      } else {
        Error(file.result.message);
      }
      continue;  // the slot stays dirty and is written on the next pass
    }
    Slot* slot = state.TryGetSlot(file.name);
    if (slot && slot->Changes() == file.changes) slot->UnsetDirty(bit);
    writtenThisRun_.insert(file.name);
    lastSavedSlotNames_.push_back(file.name);
  }
  if (!lastSavedSlotNames_.empty()) Log("Slots [" + Join(lastSavedSlotNames_) + "] are saved");
}

engine::Task<> Progress::Distributor::LocalMediator::Save(std::shared_ptr<State> state) {
  std::shared_ptr<Pass> pass = Prepare(*state);
  if (pass->slots.empty()) {
    lastSavedSlotNames_.clear();
    co_return;
  }
  // Named before it is awaited: g++ 12 destroys a lambda temporary inside a co_await operand twice.
  engine::Task<> files = engine::RunOnWorker([pass] { WriteFiles(*pass); });
  co_await files;
  Finish(*state, *pass);
}

void Progress::Distributor::LocalMediator::SaveNow(State& state) {
  std::shared_ptr<Pass> pass = Prepare(state);
  // A pass still on a worker writes the same files: it goes first, so the newer documents land last.
  engine::Tasks::WaitForWorkers();
  WriteFiles(*pass);
  Finish(state, *pass);
}

engine::Task<> Progress::Distributor::LocalMediator::Delete() {
  // Named before it is awaited: g++ 12 destroys a lambda temporary inside a co_await operand twice.
  const std::string folder = SlotsPath();
  engine::Task<> erase = engine::RunOnWorker([folder] { DeleteSlotFiles(folder); });
  co_await erase;
}

}  // namespace Data

// The store of the slot files in the persistent data folder: one UTF-8 document (with a byte-order mark)
// per slot, named after the slot with ".slot". A slot is written to its ".buffer" file first, which then
// replaces the ".slot" file while the replaced one is kept as ".backup", so a complete copy of every slot
// is on disk at each moment. Loading prefers a ".slot" and falls back to the ".backup" when the ".slot"
// is empty, cut short or not a document. A ".slot" that is not sound never becomes the backup: the write
// over it keeps the ".backup", which may be the only good copy left.
//
// Loads read on the main thread inside the task. A save pass turns the dirty slots into text on the main
// thread and leaves the file work (buffers written and synced, replaces, one folder sync for the whole pass)
// to a worker thread; the slots' dirty bits, the error events and the log lines follow on the main thread
// once the files are down. The developer's deletion runs on a worker thread too.
#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/ProgressMediator.h"

namespace Data {

class Progress::Distributor::LocalMediator : public Progress::Distributor::Mediator {
 public:
  enum class FileIntent { Data = 0, Backup = 1, Buffer = 2 };  // ".slot", ".backup", ".buffer"

  static constexpr const char* Encoding = "UTF-8";
  static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

  // Creates the slot folder when it is missing (a failure is logged; loads then find nothing).
  LocalMediator();

  StateSource Source() const override { return StateSource::Local; }
  int SavePeriodMs() const override { return 1000; }
  int DirtyBitIndex() const override { return 0; }
  // Never none: a folder without slot files gives a new, initial state.
  engine::Task<std::shared_ptr<State>> Load() override;
  // The same over the given names of files in the slot folder, in that order (Load passes the folder's
  // listing, whose order the file system chooses).
  engine::Task<std::shared_ptr<State>> LoadListed(std::vector<std::string> fileNames);
  // Raises Progress::OnError for each slot whose file could not be written; those slots stay dirty.
  engine::Task<> Save(std::shared_ptr<State> state) override;
  // The same pass with its file work done before it returns, after any pass still on a worker: for a quit,
  // where nothing may wait for a later frame.
  void SaveNow(State& state);
  engine::Task<> Delete() override;

  // The persistent data folder.
  static std::string SlotsPath();
  static std::string GetPath(const std::string& slotName, FileIntent intent);
  static const char* Extension(FileIntent intent);

  // The bracket test: quotes, braces and brackets balance, brackets and escaped quotes inside strings
  // not counting. An empty or blank text is not JSON-alike: it is what a write cut short leaves behind.
  // Every document the reader takes passes it: a NUL byte, bytes after the root's closing bracket and
  // nesting deeper than the reader's limit fail both.
  static bool IsJsonAlike(std::string_view text);
  // Whether a slot file's text (byte-order mark allowed) is a document a load would take: the bracket test
  // and a JSON object. `why` says what is wrong when it is not.
  static bool IsSoundDocument(std::string_view text, std::string* why = nullptr);

  // The slots the last Save wrote, in slot order.
  const std::vector<std::string>& LastSavedSlotNames() const { return lastSavedSlotNames_; }

 private:
  static constexpr char startTokens[] = {'{', '['};
  static constexpr char finishTokens[] = {'}', ']'};
  static thread_local std::vector<char> tokens;  // IsJsonAlike's stack: loads and save passes both test

  struct Pass;
  // Main thread: the dirty slots' documents and where they go.
  std::shared_ptr<Pass> Prepare(State& state);
  // Any thread: the files of one pass, then one sync of the folder.
  static void WriteFiles(Pass& pass);
  // Main thread: dirty bits, errors and log lines of a pass whose files are done.
  void Finish(State& state, const Pass& pass);

  std::vector<std::string> lastSavedSlotNames_;
  // Slots whose ".slot" this run wrote itself: sound by construction, so they are not read back again.
  std::set<std::string> writtenThisRun_;
};

}  // namespace Data

// Ctrl-C (SIGINT) and SIGTERM sent to solmir-cli while it writes a card, and to
// solmir-carte-virtuelle: the command stops its exchange and says so, the board ends, and
// the card file holds what the board held (the new header without its count: no piece A).
#include <gtest/gtest.h>

#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <string>

#include "board/link.h"
#include "board/programming.h"
#include "board/virtual/card.h"
#include "tests/support/fakes.h"
#include "tests/support/pty_rig.h"

namespace solmir {
namespace {

using board::virt::Card;

// Long enough to be cut: some seconds at the pace of the link and of a real card.
QString long_tune() {
  return QString::fromStdString(test::shared_midi("BoosterMusic-06-Greensleeves.mid").string());
}

// solmir-cli running, its standard error gathered.
class RunningCli {
 public:
  explicit RunningCli(const QStringList& args) {
    p_.start(test::kCliTool, args);
    p_.waitForStarted(5000);
  }
  ~RunningCli() {
    p_.kill();
    p_.waitForFinished(5000);
  }
  // Waits until standard error holds text (at most 60 s).
  bool wait_for(const std::string& text) {
    QElapsedTimer t;
    t.start();
    while (err_.find(text) == std::string::npos && t.elapsed() < 60000 &&
           p_.state() == QProcess::Running) {
      p_.waitForReadyRead(100);
      err_ += p_.readAllStandardError().toStdString();
    }
    return err_.find(text) != std::string::npos;
  }
  // Sends the signal; the exit status once it ended (-1 when it did not end by itself within
  // 10 s, or was killed).
  int signal_and_wait(int sig) {
    ::kill(static_cast<pid_t>(p_.processId()), sig);
    const bool ended = p_.waitForFinished(10000);
    err_ += p_.readAllStandardError().toStdString();
    return ended && p_.exitStatus() == QProcess::NormalExit ? p_.exitCode() : -1;
  }
  const std::string& err() const { return err_; }
  QProcess& process() { return p_; }

 private:
  QProcess p_;
  std::string err_;
};

// What the command says when it is stopped midway through the transfer of piece A.
void expect_stopped_in_a(const std::string& err) {
  const std::string said =
      std::string(board::kMsgIncompletePiece) + "A\n" + board::kMsgStopped + "\n";
  EXPECT_NE(err.find(said), std::string::npos) << err;
  EXPECT_EQ(err.find(board::kMsgProgrammed), std::string::npos) << err;
}

// The card file after a cut transfer into slot A: the new header without its count, the
// first records that came, no piece A.
void expect_cut_piece_a(const std::filesystem::path& file) {
  const Card c = Card::load(file);
  EXPECT_FALSE(c.piece('A'));
  EXPECT_EQ(c.read(0, 10), "VELoR" + std::string(5, '\xFF'));
  EXPECT_NE(c.read(10, 5), std::string(5, '\xFF'));
}

TEST(InterruptPty, CtrlCStopsTheCliThenTheBoardKeepsTheCutPiece) {
  test::TempDir dir;
  const auto card = dir.path() / "carte.bin";
  const QString card_arg = QString::fromStdString(card.string());
  test::BoardProcess board({"--card", card_arg, "--piece-a", "20", "--slow"});
  ASSERT_FALSE(board.device().empty());
  RunningCli cli({"program", long_tune(), "--slot", "A", "--port", board.qdevice(), "--yes"});
  ASSERT_TRUE(cli.wait_for("Programmation : 10 %")) << cli.err();
  EXPECT_EQ(cli.signal_and_wait(SIGINT), 130);
  expect_stopped_in_a(cli.err());

  // The board ended by Ctrl-C writes its card and exits cleanly.
  ::kill(static_cast<pid_t>(board.process().processId()), SIGINT);
  ASSERT_TRUE(board.process().waitForFinished(10000));
  EXPECT_EQ(board.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(board.process().exitCode(), 0);
  expect_cut_piece_a(card);
  const test::CliRun info = test::run_cli({"info", "--port", "virtual", "--card", card_arg});
  EXPECT_NE(info.out.find("A : 0 octets"), std::string::npos) << info.out;
}

// The board in the process: its card is written to its file as it stands when the command
// stops; SIGTERM stops the command as Ctrl-C does.
TEST(InterruptPty, TheBoardInTheProcessKeepsTheCutPiece) {
  for (const auto& [sig, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    test::TempDir dir;
    const auto card = dir.path() / "carte.bin";
    RunningCli cli({"program", long_tune(), "--slot", "A", "--port", "virtual", "--card",
                    QString::fromStdString(card.string()), "--piece-a", "20", "--slow", "--yes"});
    ASSERT_TRUE(cli.wait_for("Programmation : 10 %")) << cli.err();
    EXPECT_EQ(cli.signal_and_wait(sig), status) << sig;
    expect_stopped_in_a(cli.err());
    expect_cut_piece_a(card);
  }
}

// A question waiting for its answer is left at once; the card is as it was.
TEST(InterruptPty, CtrlCAtAQuestionEndsAtOnce) {
  test::TempDir dir;
  const auto card = dir.path() / "carte.bin";
  RunningCli cli({"program", long_tune(), "--slot", "A", "--port", "virtual", "--card",
                  QString::fromStdString(card.string()), "--piece-a", "20"});
  ASSERT_TRUE(cli.wait_for("(o/N)")) << cli.err();
  EXPECT_EQ(cli.signal_and_wait(SIGINT), 130);
  const auto piece = Card::load(card).piece('A');
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->count, 20);
}

}  // namespace
}  // namespace solmir

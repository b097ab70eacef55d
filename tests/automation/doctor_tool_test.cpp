#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "automation/scripted_server.h"
#include "automation/tool_process.h"
#include "sandbox/sandbox_process.h"
#include "support/tls_server.h"

namespace bvconn::test {
namespace {

using nlohmann::ordered_json;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using Words = std::vector<std::string>;

/// A doctor's visit, line by line.
class Visit {
 public:
  explicit Visit(std::vector<std::string> words,
                 const std::map<std::string, std::string>& environment = {})
      : Visit(TemporaryFolder(), std::move(words), environment) {}
  Visit(const TemporaryFolder& home, std::vector<std::string> words,
        const std::map<std::string, std::string>& environment = {}) {
    words.insert(words.begin(), "doctor");
    outcome = Tool::run_in(home.path(), words, environment);
  }

  /// The line of a check; "" where there is none.
  std::string line(const std::string& name) const {
    for (const std::string& each : outcome.lines()) {
      if (each.size() > 9 && each.substr(9).starts_with(name + " ")) return each;
    }
    return "";
  }

  Tool::Outcome outcome;
};

TEST(Doctor, FindsAWholeWayGood) {
  ScriptedServer server;
  server.reply(reply_envelope("<return>OK</return>"));
  server.reply_with("HTTP/1.1 200 OK\r\nSession-Token: t1234\r\n", "token");
  server.reply("urn:Postal.x|");
  const TemporaryFolder home;
  const Visit visit(home, {"--server", server.url(), "--session", "S1", "--dal", server.url(),
                           "--user", "ann", "--password-file", home.file("pw", "secret-pw\n")});
  EXPECT_EQ(visit.outcome.status, 0) << visit.outcome.out;
  EXPECT_EQ(visit.outcome.err, "");
  EXPECT_EQ(visit.line("settings"),
            "OK       settings    tracePort=, defaultTimeOut=300000, TraceSoapTraffic=False");
  EXPECT_EQ(visit.line("log"),
            "OK       log         " + (home / "bvconn/bvconn.log").string() + " can be written");
  EXPECT_EQ(visit.line("proxy"), "OK       proxy       none; requests go straight to the server");
  EXPECT_THAT(visit.line("name"), StartsWith("OK       name        127.0.0.1 is 127.0.0.1 ("));
  EXPECT_THAT(visit.line("connect"), StartsWith("OK       connect     127.0.0.1, port "));
  EXPECT_EQ(visit.line("TLS"),
            "skipped  TLS         the address begins with http:, nothing is encrypted");
  EXPECT_THAT(visit.line("heart beat"), StartsWith("OK       heart beat  the server answers OK ("));
  EXPECT_THAT(visit.line("DAL login"), StartsWith("OK       DAL login   signed in at http://127"));
  ASSERT_EQ(server.requests().size(), 3U);
  EXPECT_THAT(server.requests()[0].body, HasSubstr(">S1</userID>"));
  EXPECT_THAT(server.requests()[1].body, HasSubstr("\"secret-pw\""));
}

TEST(Doctor, FindsTheSandboxGood) {
  const SandboxProcess sandbox;
  const std::string base = "http://127.0.0.1:" + std::to_string(sandbox.port());
  const TemporaryFolder home;
  const Visit visit(home, {"--server", base + "/soap", "--session", "S", "--dal", base + "/dal",
                           "--user", "anna", "--password-file", home.file("pw", "secret\n")});
  EXPECT_EQ(visit.outcome.status, 0) << visit.outcome.out;
  EXPECT_THAT(visit.line("heart beat"), StartsWith("OK "));
  EXPECT_THAT(visit.line("DAL login"), StartsWith("OK "));
}

TEST(Doctor, SaysThatAPlainServerSpeaksNoTls) {
  const SandboxProcess sandbox;
  const Visit visit({"--server", "https://127.0.0.1:" + std::to_string(sandbox.port()) + "/soap"});
  EXPECT_THAT(visit.line("TLS"),
              AllOf(StartsWith("FAILED "), HasSubstr("speaks no TLS: write http: in the address")));
}

TEST(Doctor, SkipsWhatNobodyNamed) {
  const Visit visit({});
  EXPECT_EQ(visit.outcome.status, 0);
  EXPECT_THAT(visit.line("heart beat"), StartsWith("skipped  heart beat  no server is named"));
  EXPECT_THAT(visit.line("DAL login"), StartsWith("skipped  DAL login   no data access layer"));
}

TEST(Doctor, TakesTheServerFromTheEnvironment) {
  ScriptedServer server;
  server.reply(reply_envelope("<return>OK</return>"));
  const Visit visit(Words{}, {{"BVCONN_SERVER", server.url()}});
  EXPECT_THAT(visit.line("heart beat"), StartsWith("OK "));
}

TEST(Doctor, SaysThatNothingListens) {
  const Visit visit({"--server", dead_url()});
  EXPECT_EQ(visit.outcome.status, 1);
  EXPECT_THAT(visit.line("name"), StartsWith("OK "));
  EXPECT_THAT(visit.line("connect"),
              AllOf(StartsWith("FAILED   connect     127.0.0.1, port "),
                    HasSubstr(": Connection refused. Nothing listens on port "),
                    HasSubstr("start the server, or correct the port")));
  EXPECT_THAT(visit.line("heart beat"), StartsWith("skipped "));
}

TEST(Doctor, SaysThatANameIsUnknown) {
  const Visit visit({"--server", "http://no-such-host.invalid/"});
  EXPECT_EQ(visit.outcome.status, 1);
  EXPECT_THAT(visit.line("name"), AllOf(StartsWith("FAILED   name        no-such-host.invalid: "),
                                        HasSubstr("The name is misspelt")));
  EXPECT_THAT(visit.line("connect"), StartsWith("skipped "));
}

TEST(Doctor, SaysThatAnAddressIsNone) {
  const Visit visit({"--server", "ann:secret-pw@server"});
  EXPECT_THAT(visit.line("name"), AllOf(StartsWith("FAILED "), HasSubstr("***@server"),
                                        HasSubstr("with its scheme"), Not(HasSubstr("secret"))));
}

TEST(Doctor, NamesTheSettingThatIsWrong) {
  const TemporaryFolder home;
  home.file("machine.toml", "['Software\\Brimvale\\Torvex\\AppData']\ndefaultTimeOut = \"soon\"\n");
  const Visit visit(home, {});
  EXPECT_EQ(visit.outcome.status, 1);
  EXPECT_THAT(visit.line("settings"), AllOf(StartsWith("FAILED   settings    defaultTimeOut in "),
                                            HasSubstr("bvconn settings set defaultTimeOut VALUE")));
}

TEST(Doctor, NamesTheFileThatIsNotToml) {
  const TemporaryFolder home;
  home.file("machine.toml", "[broken\n");
  const Visit visit(home, {});
  EXPECT_THAT(visit.line("settings"),
              AllOf(StartsWith("FAILED "), HasSubstr("machine.toml\" is not TOML at line 1"),
                    HasSubstr("Correct that line")));
}

TEST(Doctor, NamesAProxyThatIsNotThere) {
  ScriptedServer server;
  const std::string dead = dead_url();
  const std::string port = dead.substr(dead.rfind(':') + 1, dead.rfind('/') - dead.rfind(':') - 1);
  const TemporaryFolder home;
  home.file("machine.toml",
            "['Software\\Brimvale\\Torvex\\AppData']\ntracePort = \"" + port + "\"\n");
  const Visit visit(home, {"--server", server.url()});
  EXPECT_EQ(visit.outcome.status, 1);
  EXPECT_THAT(visit.line("proxy"),
              AllOf(StartsWith("FAILED   proxy       nothing answers at localhost:" + port),
                    HasSubstr("bvconn settings set tracePort ''")));
  EXPECT_THAT(visit.line("heart beat"), StartsWith("skipped "));
  EXPECT_TRUE(server.requests().empty());
}

TEST(Doctor, TellsThatTheProxyOfTheEnvironmentIsNotUsed) {
  const Visit visit(Words{}, {{"http_proxy", "http://ann:secret-pw@proxy:1"}});
  EXPECT_EQ(visit.line("proxy"),
            "OK       proxy       none; requests go straight to the server (http_proxy of the "
            "environment is not used)");
}

TEST(Doctor, NamesALogThatCannotBeWritten) {
  const TemporaryFolder home;
  const std::string file = home.file("file", "");
  const Visit visit(home, {}, {{"BVCONN_LOG_FILE", file + "/bvconn.log"}});
  EXPECT_EQ(visit.outcome.status, 1);
  EXPECT_THAT(visit.line("log"), AllOf(StartsWith("FAILED   log         "), HasSubstr(file),
                                       HasSubstr("BVCONN_LOG_FILE")));
}

TEST(Doctor, LooksAtTheFileOfExchangesWhereThereIsToBeOne) {
  const TemporaryFolder home;
  EXPECT_EQ(Visit(home, {}).line("exchanges"), "");
  const std::string folder = home.path().string();
  const Visit visit(home, {}, {{"BVCONN_EXCHANGES", folder}});
  EXPECT_THAT(visit.line("exchanges"), StartsWith("FAILED   exchanges   " + folder));
  const Visit good(home, {}, {{"BVCONN_EXCHANGES", folder + "/calls.jsonl"}});
  EXPECT_THAT(good.line("exchanges"), StartsWith("OK "));
}

TEST(Doctor, ShowsTheServersWordsWhereItRefusesTheBeat) {
  ScriptedServer server;
  server.reply(fault_envelope("17", "Session is over"));
  const Visit visit({"--server", server.url()});
  EXPECT_EQ(visit.outcome.status, 1);
  EXPECT_THAT(visit.line("heart beat"),
              AllOf(StartsWith("FAILED   heart beat  0x80044201 from SoapEnvelope: "),
                    HasSubstr("Session is over"), HasSubstr("BVCONN_SESSION")));
}

TEST(Doctor, ShowsTheServicesWordsWhereItRefusesTheLogin) {
  ScriptedServer server;
  server.reply_with("HTTP/1.1 403 No\r\nContent-Type: application/json\r\n",
                    R"({"number":5,"source":"Auth","description":"Account secret-pw is locked"})");
  const TemporaryFolder home;
  const Visit visit(home, {"--dal", server.url(), "--user", "ann", "--password-file",
                           home.file("pw", "secret-pw")});
  EXPECT_EQ(visit.outcome.status, 1);
  EXPECT_THAT(visit.line("DAL login"),
              AllOf(StartsWith("FAILED   DAL login   0x00000005 from Auth: Account *** is locked"),
                    HasSubstr("Check the user and the password"), Not(HasSubstr("secret-pw"))));
}

TEST(Doctor, TrustsTheCertificateThatItIsGiven) {
  const TlsIdentity identity;
  MisbehavingServer server(tls_streams(identity));
  server.answer(answers::reply(reply_envelope("<return>OK</return>")));
  const Visit visit(
      {"--server", server.url("/", "https"), "--ca-file", identity.certificate_file()});
  EXPECT_THAT(visit.line("TLS"),
              StartsWith("OK       TLS         the server's certificate is good ("));
  EXPECT_THAT(visit.line("heart beat"), StartsWith("OK "));
  EXPECT_EQ(visit.outcome.status, 0);
}

TEST(Doctor, SaysThatACertificateIsNotTrusted) {
  const TlsIdentity identity;
  const MisbehavingServer server(tls_streams(identity));
  const Visit visit({"--server", server.url("/", "https")});
  EXPECT_EQ(visit.outcome.status, 1);
  EXPECT_THAT(visit.line("connect"), StartsWith("OK "));
  EXPECT_THAT(visit.line("TLS"), AllOf(StartsWith("FAILED   TLS         0x80044303 from HTTP"),
                                       HasSubstr("--ca-file or BVCONN_CA_FILE")));
  EXPECT_THAT(visit.line("heart beat"), StartsWith("skipped "));
}

TEST(Doctor, NamesTheFileForTlsThatCannotBeRead) {
  const MisbehavingServer server;
  std::string url = server.url();
  url.replace(0, 4, "https");
  const Visit visit({"--server", url, "--ca-file", "/no/such.pem"});
  EXPECT_THAT(visit.line("TLS"),
              AllOf(HasSubstr("\"/no/such.pem\", cannot be read"),
                    HasSubstr("Name files that are there and that this user may read"),
                    Not(HasSubstr("expired"))));
}

TEST(Doctor, SaysThatThereIsNoTlsAtAll) {
  const MisbehavingServer server;
  std::string url = server.url();
  url.replace(0, 4, "https");
  EXPECT_THAT(Visit({"--server", url}).line("TLS"),
              AllOf(StartsWith("FAILED "), HasSubstr("does not answer TLS: write http:")));
}

TEST(Doctor, DoesNotWaitForAServerThatNeverAnswers) {
  MisbehavingServer server;
  server.answer(answers::never());
  server.answer(answers::never());
  const auto begin = std::chrono::steady_clock::now();
  const Visit visit({"--server", server.url(), "--dal", server.url(), "--timeout", "500ms"});
  EXPECT_THAT(visit.line("heart beat"), HasSubstr("FAILED   heart beat  0x80044302"));
  EXPECT_THAT(visit.line("DAL login"), HasSubstr("FAILED   DAL login   0x80044302"));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
}

TEST(Doctor, GivesProgramsTheSameAsData) {
  const Visit visit({"--json", "--server", dead_url()});
  const auto report = ordered_json::parse(visit.outcome.out);
  EXPECT_EQ(report["ok"], false);
  std::map<std::string, std::string> states;
  for (const auto& check : report["checks"]) {
    states[check["check"].get<std::string>()] = check["state"].get<std::string>();
    EXPECT_EQ(check.contains("advice"), check["state"] == "failed");
  }
  EXPECT_EQ(states, (std::map<std::string, std::string>{{"settings", "ok"},
                                                        {"log", "ok"},
                                                        {"proxy", "ok"},
                                                        {"name", "ok"},
                                                        {"connect", "failed"},
                                                        {"TLS", "skipped"},
                                                        {"heart beat", "skipped"},
                                                        {"DAL login", "skipped"}}));
}

TEST(Doctor, UnderstandsNoOtherWords) {
  EXPECT_EQ(Visit({"--no-such-option"}).outcome.status, 2);
  EXPECT_EQ(Visit({"--profile", "nowhere"}).outcome.status, 2);
}

}  // namespace
}  // namespace bvconn::test

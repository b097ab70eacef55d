#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "automation/scripted_server.h"
#include "automation/tool_process.h"

namespace bvconn::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

using Environment = std::map<std::string, std::string>;

constexpr const char* kKey = "['Software\\Brimvale\\Torvex\\AppData']\n";

/// Makes a bundle in a home of the test's own, and gives its text.
std::string bundle(const TemporaryFolder& home, const Environment& environment = {},
                   std::vector<std::string> words = {}) {
  const std::string file = (home / "bundle.txt").string();
  words.insert(words.begin(), {"support-bundle", file});
  const auto outcome = Tool::run_in(home.path(), words, environment);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  return read_text(file);
}

std::string in_json(std::string text) {
  for (std::size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 2)) {
    text.insert(at, 1, '\\');
  }
  return text;
}

/// A line of the file of exchanges as nobody masked it.
std::string soap_line(const std::string& request, const std::string& more = "") {
  return R"({"number":1,"class":"BVGenericConnector","operation":"Send","route":"soap",)"
         R"("url":"http://ann:line-url-secret@server/","request":")" +
         in_json(request) + "\"" + more + R"(,"outcome":"answered","error":null,"raised":null})" +
         "\n";
}

std::string envelope(const std::string& session, const std::string& body) {
  return "<E:Envelope xmlns:E=\"e\"><E:Header><userID>" + session + "</userID></E:Header><E:Body>" +
         body + "</E:Body></E:Envelope>";
}

TEST(SupportBundle, HoldsWhatSupportStaffAskFor) {
  ScriptedServer server;
  server.reply(reply_envelope("<return>OK</return>"));
  const TemporaryFolder home;
  home.file("machine.toml", std::string(kKey) + "defaultTimeOut = 60000\n");
  const std::string calls =
      home.file("calls.jsonl", soap_line(envelope("s", "<m:getCountries/>")) + "no exchange\n");
  const std::string text =
      bundle(home, {{"BVCONN_EXCHANGES", calls}, {"BVCONN_SERVER", server.url()}});
  EXPECT_THAT(text, AllOf(HasSubstr("== bvconn support bundle\nmade: 2"),
                          HasSubstr("\nbvconn: " BVCONN_TOOL_VERSION "\n"),
                          HasSubstr("\nHTTP: libcurl/"), HasSubstr("\nsystem: Linux ")));
  EXPECT_THAT(text, HasSubstr("\n== Settings\nNAME"));
  EXPECT_THAT(text, HasSubstr("defaultTimeOut    60000"));
  EXPECT_THAT(
      text, AllOf(HasSubstr("\n== Environment\n"), HasSubstr("\nBVCONN_EXCHANGES: " + calls + "\n"),
                  HasSubstr("\nBVCONN_SERVER: " + server.url() + "\n")));
  EXPECT_THAT(text, AllOf(HasSubstr("\n== Doctor\nOK       settings "),
                          HasSubstr("\nOK       heart beat  the server answers OK")));
  EXPECT_THAT(text, HasSubstr("\n== Exchanges of these checks\nexchange 1: "
                              "BVHeartBeatConnector.sendHeartBeat by SOAP"));
  EXPECT_THAT(text, HasSubstr("\n== Last exchanges\nThe last "));
  EXPECT_THAT(text, AllOf(HasSubstr("exchange 1: BVGenericConnector.Send by SOAP"),
                          HasSubstr("      <m:getCountries/>"), HasSubstr("(a line that is no")));
  EXPECT_THAT(text, AllOf(HasSubstr("\n== End of the log\n"), HasSubstr("bvconn doctor - ")));
}

TEST(SupportBundle, BelongsToItsOwnerAlone) {
  const TemporaryFolder home;
  const std::string file = home.file("bundle.txt", "old and longer than nothing");
  ::chmod(file.c_str(), 0644);
  EXPECT_THAT(bundle(home), Not(HasSubstr("old and longer")));
  struct stat state {};
  ASSERT_EQ(::stat(file.c_str(), &state), 0);
  EXPECT_EQ(state.st_mode & 0777U, 0600U);
}

TEST(SupportBundle, IsMadeWhereNothingIsSetUp) {
  EXPECT_THAT(bundle(TemporaryFolder()),
              AllOf(HasSubstr("skipped  heart beat"), HasSubstr("BVCONN_EXCHANGES names no file")));
}

TEST(SupportBundle, SaysWhatItCannotRead) {
  const TemporaryFolder home;
  const std::string text =
      bundle(home, {{"BVCONN_EXCHANGES", home.path().string()}, {"BVCONN_LOG_FILE", "/dev/null"}});
  EXPECT_THAT(text, AllOf(HasSubstr("None: " + home.path().string() + ": it is no regular file"),
                          HasSubstr("None: /dev/null: it is no regular file")));
}

TEST(SupportBundle, SaysThatItCannotBeWritten) {
  const TemporaryFolder home;
  for (const std::string& file :
       {home.path().string(), std::string("/dev/full"), (home / "no/such/folder").string()}) {
    const auto outcome = Tool::run_in(home.path(), {"support-bundle", file});
    EXPECT_EQ(outcome.status, 1) << file;
    EXPECT_THAT(outcome.err, HasSubstr("bvconn: support-bundle: cannot write " + file + ": "));
  }
}

TEST(SupportBundle, GoesToStandardOutputToo) {
  const auto outcome = Tool::run({"support-bundle", "-"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_THAT(outcome.out, testing::StartsWith("== bvconn support bundle\n"));
}

TEST(SupportBundle, ShowsTheEndOfALongLog) {
  const TemporaryFolder home;
  std::string log;
  for (int i = 0; i < 20000; ++i) log.append("line ").append(std::to_string(i)).append(" x\n");
  const std::string text = bundle(home, {{"BVCONN_LOG_FILE", home.file("log", log)}});
  EXPECT_THAT(text, AllOf(HasSubstr("\nline 19999 x\n"), Not(HasSubstr("\nline 1 x\n"))));
  EXPECT_LT(text.size(), 100000U);
}

/// A secret of every kind, each in the place where it is at home, and some where they are not.
class Secrets {
 public:
  Secrets() {
    settings();
    exchanges();
    log();
    server_.reply(reply_envelope("<return>OK</return>"));
    server_.reply_with("HTTP/1.1 200 OK\r\nSession-Token: token-secret\r\n", "answer-secret");
    server_.reply("");
  }

  std::string bundle_text() {
    std::string host = server_.url();
    host = host.substr(host.find("//") + 2);
    return bundle(home_, {{"BVCONN_SERVER", "http://ann:server-url-secret@" + host},
                          {"BVCONN_SESSION", "session-secret"},
                          {"BVCONN_DAL_URL", "http://ann:dal-url-secret@" + host},
                          {"BVCONN_DAL_USER", "ann"},
                          {"BVCONN_PASSWORD", "variable-secret"},
                          {"BVCONN_DAL_PASSWORD_FILE", home_.file("pw", "password-file-secret\n")},
                          {"http_proxy", "http://bob:proxy-url-secret@proxy:1"},
                          {"BVCONN_LOG_FILE", (home_ / "log").string()},
                          {"BVCONN_LOG_MASK", "0x1F"},
                          {"BVCONN_EXCHANGES", (home_ / "calls.jsonl").string()}});
  }
  std::size_t requests() { return server_.requests().size(); }

 private:
  void settings() const {
    home_.file("machine.toml", std::string(kKey) +
                                   "password = \"other-setting-secret\"\n"
                                   "TraceSoapTraffic = \"x\"\n");
    home_.file("user.toml",
               std::string(kKey) + "TraceSoapTraffic = \"http://eve:setting-secret@h\"\n");
  }

  void exchanges() const {
    std::string lines = soap_line(
        envelope("user-id-secret",
                 "<m:login><param>ann</param><param>login-body-secret</param></m:login>"),
        R"(,"replyHeaders":"HTTP/1.1 200 OK\r\nSet-Cookie: cookie-secret\r\n",)"
        R"("reply":"<E:Envelope><E:Body><r>login-answer-secret</r></E:Body></E:Envelope>")");
    lines += soap_line(
        envelope("s1", "<m:updatePassword><param>update-secret</param></m:updatePassword>"),
        R"(,"replyHeaders":"Authorization: Bearer bearer-secret\r\nX: y\r\n")");
    lines += soap_line(envelope("s1", "<m:save><newPwd>element-secret</newPwd></m:save>"),
                       R"(,"reply":"{\"sessionToken\": \"json-token-secret\"}")");
    lines +=
        R"({"number":4,"class":"BVConnectorObject","operation":"InitTorvexDAL","route":"dal",)"
        R"("url":"http://h/","object":"AuthenticationService","objectOperation":"Login",)"
        R"("arguments":[{"type":"string","text":"ann"},{"type":"string","text":"dal-login-secret"}],)"
        R"("result":"dal-result-secret","outcome":"answered","error":null,"raised":null})"
        "\n";
    lines += R"({"number":5,"route":"dal","url":"http://h/","object":"X","objectOperation":"Save",)"
             R"("arguments":[{"type":"string","text":"aPassword=argument-secret"}],)"
             R"("outcome":"answered","error":{"number":5,"source":"X",)"
             R"("description":"refused for dal-login-secret, pwd: description-secret"}})"
             "\n";
    lines += "{\"broken\": \"broken-line-secret\"\n";
    home_.file("calls.jsonl", lines);
  }

  void log() const {
    home_.file("log",
               "ERROR X Y cannot reach http://ann:log-url-secret@h/\n"
               "INFO X Y password=log-password-secret\n"
               "INFO X Y aSessionID: log-session-secret, aServerURL: u\n"
               "INFO X Y Authorization: Bearer log-bearer-secret\n"
               "SaveProject - " +
                   envelope("log-user-id-secret", "<m:a><password>log-element-secret</password>") +
                   "\n"
                   "INFO X Y plain session-secret user-id-secret login-body-secret cookie-secret "
                   "password-file-secret dal-login-secret proxy-url-secret\n");
  }

  TemporaryFolder home_;
  ScriptedServer server_;
};

TEST(SupportBundle, HidesASecretOfEveryKind) {
  Secrets secrets;
  const std::string text = secrets.bundle_text();
  // The checks were made, so the secrets of the connection were in use.
  EXPECT_EQ(secrets.requests(), 3U);
  EXPECT_THAT(text, AllOf(HasSubstr("OK       heart beat"), HasSubstr("OK       DAL login")));
  EXPECT_THAT(text, AllOf(HasSubstr("exchange 5: "), HasSubstr("INFO X Y plain ***")));
  for (const char* secret : {
           // of the connection, the environment and the settings
           "server-url-secret",
           "session-secret",
           "dal-url-secret",
           "variable-secret",
           "password-file-secret",
           "proxy-url-secret",
           "other-setting-secret",
           "setting-secret",
           // of the checks' own exchanges
           "token-secret",
           "answer-secret",
           // of the lines of exchanges
           "line-url-secret",
           "user-id-secret",
           "login-body-secret",
           "login-answer-secret",
           "cookie-secret",
           "update-secret",
           "bearer-secret",
           "element-secret",
           "json-token-secret",
           "dal-login-secret",
           "dal-result-secret",
           "argument-secret",
           "description-secret",
           "broken-line-secret",
           // of the log
           "log-url-secret",
           "log-password-secret",
           "log-session-secret",
           "log-bearer-secret",
           "log-user-id-secret",
           "log-element-secret",
       }) {
    EXPECT_THAT(text, Not(HasSubstr(secret)));
  }
  EXPECT_THAT(text, Not(HasSubstr("secret"))) << "nor any that the list forgot";
}

TEST(SupportBundle, HidesASecretInASettingsFileThatIsNotToml) {
  const TemporaryFolder home;
  home.file("machine.toml", std::string(kKey) + "password = \"hidden-secret\n");
  const std::string text = bundle(home);
  EXPECT_THAT(text, AllOf(HasSubstr("is not TOML at line 2"), Not(HasSubstr("hidden-secret"))));
}

}  // namespace
}  // namespace bvconn::test

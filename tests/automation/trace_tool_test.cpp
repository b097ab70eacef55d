#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "automation/scripted_server.h"
#include "automation/tool_process.h"
#include "tools/bvconn/text_lines.h"

namespace bvconn::test {
namespace {

using nlohmann::ordered_json;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using tool::lines_of;

using Lines = std::vector<std::string>;

/// The trace of a batch; the answers do not matter here.
Lines trace_of(const Lines& requests, Lines options = {}) {
  const TemporaryFolder folder;
  const std::string file = (folder / "trace").string();
  options.insert(options.end(), {"--trace", file});
  EXPECT_EQ(Tool::batch(requests, options).status, 0);
  return lines_of(read_text(file));
}

/// The place of a line in a trace; its size where it is not there.
std::size_t place_of(const Lines& trace, const std::string& line) {
  std::size_t place = 0;
  while (place < trace.size() && trace[place] != line) ++place;
  EXPECT_LT(place, trace.size()) << line << "\nis not in\n" << testing::PrintToString(trace);
  return place;
}

/// Expects the lines in this order, others between them allowed.
void expect_in_order(const Lines& trace, const Lines& wanted) {
  std::size_t from = 0;
  for (const std::string& line : wanted) {
    std::size_t place = from;
    while (place < trace.size() && trace[place] != line) ++place;
    ASSERT_LT(place, trace.size()) << line << "\nis not there in\n"
                                   << testing::PrintToString(trace);
    from = place + 1;
  }
}

std::string send_request(const std::string& url, const std::string& method,
                         const std::string& node) {
  return R"({"id":1,"call":"BVGenericConnector.Send","args":{"aService":"urn:MaintenanceService",)"
         R"("aMethod":")" +
         method + R"(","aRootNodeName":"param","aSoapNode":{"xml":")" + node +
         R"("},"aServerURL":")" + url + R"("}})";
}

std::string get_invoice(const std::string& url) {
  return R"({"id":1,"call":"BVInvoiceConnector.GetInvoice","args":{"aServerURL":")" + url +
         R"(","aSessionID":"S","strInvoiceUID":"U1"}})";
}

TEST(Trace, ShowsACallFromEntryToExit) {
  ScriptedServer server;
  const std::string reply = reply_envelope("<return>1</return>");
  server.reply(reply);
  const Lines trace = trace_of({get_invoice(server.url())});
  expect_in_order(
      trace,
      {
          R"({"on":"SessionLogger","do":"EnterMethod","class":"BVInvoiceConnector","method":"GetInvoice","level":1})",
          R"({"on":"SessionLogger","do":"EnterMethod","class":"Global","method":"getEnvelope","level":1})",
          R"({"on":"SessionLogger","do":"ExitMethod","class":"Global","method":"getEnvelope","level":1})",
          R"({"on":"SessionLogger","do":"LogMask","result":0})",
          R"({"on":"RegistryAccess","do":"Exists","path":"HKCU\\Software\\Brimvale\\Torvex\\appData\\TraceSoapTraffic","result":false})",
          R"t({"on":"SessionLogger","do":"LogWarning","class":"clsSessionInfo","method":"LoadPreferences()()","text":"TraceSoapTraffic not found in registry, default value set.","code":0})t",
          R"({"on":"RegistryAccess","do":"Write","path":"HKCU\\Software\\Brimvale\\Torvex\\appData\\TraceSoapTraffic","value":0,"type":""})",
          R"({"on":"RegistryAccess","do":"ReadString","root":"HKCU","key":"Software\\Brimvale\\Torvex\\AppData","name":"TraceSoapTraffic","result":"0"})",
          R"({"on":"RegistryAccess","do":"ReadString","root":"HKLM","key":"Software\\Brimvale\\Torvex\\AppData","name":"tracePort","result":""})",
          R"({"on":"HTTPTransport","do":"NoProxy"})",
          R"({"on":"HTTPTransport","do":"SOAPAction","value":"urn:InvoiceService"})",
          R"({"on":"RegistryAccess","do":"ReadNumber","root":"HKLM","key":"Software\\Brimvale\\Torvex\\AppData","name":"defaultTimeOut","result":0})",
          R"({"on":"HTTPTransport","do":"Timeout","value":300000})",
          R"({"on":"HTTPTransport","do":"Receive","encoding":"UTF-8","bytes":)" +
              std::to_string(reply.size()) + "}",
          R"({"on":"SessionLogger","do":"ExitMethod","class":"BVInvoiceConnector","method":"GetInvoice","level":1})",
      });
}

TEST(Trace, ShowsWhatWasSentAndTheTimingLine) {
  ScriptedServer server;
  server.reply(reply_envelope("<return>1</return>"));
  const Lines trace = trace_of({get_invoice(server.url())});
  ASSERT_EQ(server.requests().size(), 1U);
  const ordered_json sent{{"on", "HTTPTransport"},
                          {"do", "Send"},
                          {"url", server.url()},
                          {"text", server.requests()[0].body}};
  const std::size_t place = place_of(trace, sent.dump());
  const auto timing = [&] {
    for (std::size_t i = place; i < trace.size(); ++i) {
      const auto line = ordered_json::parse(trace[i]);
      if (line["do"] == "LogAtLevel" && line["level"] == 16) return line;
    }
    return ordered_json();
  }();
  ASSERT_TRUE(timing.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : timing.items()) keys.push_back(key);
  EXPECT_EQ(keys, (Lines{"on", "do", "level", "class", "method", "text", "code"}));
  EXPECT_THAT(timing["text"].get<std::string>(), testing::StartsWith("Time to execute "));
}

TEST(Trace, ShowsProxyAndTracingFile) {
  Tool tool({"batch", "--trace", "-", "--mask", "0x40"});
  tool.folder.file("machine.toml",
                   "['Software\\Brimvale\\Torvex\\AppData']\n"
                   "tracePort = \"8888\"\ndefaultTimeOut = 60000\n");
  tool.folder.file("user.toml",
                   "['Software\\Brimvale\\Torvex\\AppData']\nTraceSoapTraffic = \"True\"\n");
  tool.send(get_invoice(dead_url()) + "\n");
  const Tool::Outcome outcome = tool.finish();
  const Lines trace = lines_of(outcome.err);
  const std::string traffic = (tool.folder / "bvconn/traffic.log").string();
  EXPECT_THAT(trace, Contains(R"({"on":"SessionLogger","do":"LogMask","result":64})"));
  expect_in_order(
      trace,
      {
          R"({"on":"RegistryAccess","do":"ReadString","root":"HKCU","key":"Software\\Brimvale\\Torvex\\AppData","name":"TraceSoapTraffic","result":"True"})",
          R"({"on":"SessionLogger","do":"TracingFilePath","result":")" + traffic + "\"}",
          R"({"on":"HTTPTransport","do":"Option","key":"tracing.file","value":")" + traffic + "\"}",
          R"({"on":"HTTPTransport","do":"setProxy","host":"localhost","port":"8888"})",
          R"({"on":"HTTPTransport","do":"Timeout","value":60000})",
      });
}

TEST(Trace, ShowsAnErrorLine) {
  ScriptedServer server;
  server.reply(fault_envelope("4711", "No such invoice"));
  EXPECT_THAT(
      trace_of({get_invoice(server.url())}),
      Contains(
          R"({"on":"SessionLogger","do":"LogError","class":"BVInvoiceConnector","method":"GetInvoice","number":-2147204607,"source":"SoapEnvelope","description":"No such invoice","line":0})"));
}

TEST(Trace, ShowsLogInfo) {
  EXPECT_THAT(
      trace_of({R"({"id":1,"call":"BVHeartBeatConnector.sendHeartBeat","args":{"aServerURL":")" +
                dead_url() + R"(","aSessionID":"S"}})"}),
      Contains(
          R"t({"on":"SessionLogger","do":"LogInfo","class":"BVHeartBeatConnector","method":"sendHeartBeat()","text":"Entering Method...","code":0})t"));
}

TEST(Trace, ShowsTheLogFilePath) {
  const Lines trace = trace_of(
      {R"({"id":1,"call":"BVConnectorObject.SendDALMessageToLog","args":{"evalMethod":"m","evalMessage":"t"}})"});
  ASSERT_EQ(trace.size(), 1U) << testing::PrintToString(trace);
  EXPECT_THAT(trace[0],
              testing::StartsWith(R"({"on":"SessionLogger","do":"LogFilePath","result":"/)"));
}

Lines dal_requests(const std::string& url) {
  return {
      R"({"id":1,"set":"BVConnectorObject.UserName","value":"alice"})",
      R"({"id":2,"set":"BVConnectorObject.Password","value":"s3cret"})",
      R"({"id":3,"set":"BVConnectorObject.AppVer","value":"7.1"})",
      R"({"id":4,"set":"BVConnectorObject.SalesOrg","value":"2200"})",
      R"({"id":5,"call":"BVConnectorObject.InitTorvexDAL","args":{"dal_server_url":")" + url +
          R"("}})",
  };
}

void script_login(ScriptedServer& server) {
  server.reply_with("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nSession-Token: t1\r\n",
                    "welcome");
  server.reply_with("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n", "urn:QuoteService.save|");
}

TEST(Trace, ShowsServiceObjectsWithoutThePasswordOfALogin) {
  ScriptedServer server;
  script_login(server);
  const Lines trace = trace_of(dal_requests(server.url()));
  EXPECT_EQ(
      trace,
      (Lines{
          R"({"on":"AuthenticationService","do":"SetServerUrl","args":[")" + server.url() +
              R"("],"byName":false,"result":""})",
          R"({"on":"AuthenticationService","do":"Login","args":["alice","***","7.1","CAN"],"byName":false,"result":"***"})",
          R"({"on":"AuthenticationService","do":"GetDisabledServices","args":[],"byName":false,"result":"urn:QuoteService.save|"})",
      }));
  EXPECT_THAT(server.requests().at(0).body, HasSubstr("s3cret"));
}

TEST(Trace, ShowsThePasswordOfALoginWhenAsked) {
  ScriptedServer server;
  script_login(server);
  EXPECT_THAT(
      trace_of(dal_requests(server.url()), {"--trace-secrets"}),
      Contains(
          R"({"on":"AuthenticationService","do":"Login","args":["alice","s3cret","7.1","CAN"],"byName":false,"result":"welcome"})"));
}

TEST(Trace, ShowsTheWordsOfARefusedLoginWithoutThePassword) {
  ScriptedServer server;
  server.reply_with(
      "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n",
      R"({"number":-2147201503,"source":"Gate","description":"alice: s3cret is no password"})");
  const Lines trace = trace_of(dal_requests(server.url()));
  // The login is refused, so the list of disabled services is never asked for.
  ASSERT_EQ(trace.size(), 2U) << testing::PrintToString(trace);
  EXPECT_EQ(
      trace[1],
      R"({"on":"AuthenticationService","do":"Login","args":["alice","***","7.1","CAN"],"byName":false,)"
      R"("error":{"number":-2147201503,"hex":"0x80044E21","source":"Gate",)"
      R"("description":"alice: *** is no password","helpFile":"","helpContext":0}})");
}

TEST(Trace, ShowsAServiceObjectsFailure) {
  Tool tool({"batch", "--trace", "-"});
  for (const std::string& request : dal_requests(dead_url())) tool.send(request + "\n");
  const Lines trace = lines_of(tool.finish().err);
  ASSERT_EQ(trace.size(), 2U) << testing::PrintToString(trace);
  const auto line = ordered_json::parse(trace[1]);
  EXPECT_EQ(line["do"], "Login");
  EXPECT_FALSE(line.contains("result"));
  EXPECT_EQ(line["error"]["hex"], "0x80044301");
  EXPECT_EQ(line["error"]["source"], "AuthenticationService");
}

TEST(Trace, HidesThePasswordInsideASend) {
  ScriptedServer server;
  server.reply(reply_envelope("<return/>"));
  server.reply(reply_envelope("<return/>"));
  const std::string request = send_request(server.url(), "updatePassword", "<p>s3cret</p>");
  const auto send_line = [](const Lines& trace) {
    for (const std::string& line : trace) {
      if (line.find(R"("do":"Send")") != std::string::npos) return line;
    }
    return std::string();
  };
  const std::string hidden = send_line(trace_of({request}));
  EXPECT_THAT(hidden, HasSubstr(">***</"));
  EXPECT_THAT(hidden, Not(HasSubstr("s3cret")));
  const std::string shown = send_line(trace_of({request}, {"--trace-secrets"}));
  EXPECT_THAT(shown, HasSubstr(">s3cret</"));
  EXPECT_THAT(server.requests().at(0).body, HasSubstr(">s3cret</"));
}

TEST(Trace, HidesUserAndPasswordInUrls) {
  ScriptedServer server;
  server.reply(fault_envelope("Server", "see http://bob:hidden@host/"));
  server.reply(reply_envelope("<return/>"));
  const std::string url =
      "http://alice:s3cret@" + server.url().substr(std::string("http://").size());
  const auto all = [](const Lines& trace) {
    std::string text;
    for (const std::string& line : trace) text += line + "\n";
    return text;
  };
  const std::string hidden = all(trace_of({send_request(url, "m", "<p>http://carl:x1y2@h/</p>")}));
  EXPECT_THAT(hidden, HasSubstr(R"("url":"http://***@)"));
  for (const char* secret : {"alice", "s3cret", "bob", "hidden", "carl", "x1y2"}) {
    EXPECT_THAT(hidden, Not(HasSubstr(secret)));
  }
  EXPECT_THAT(all(trace_of({send_request(url, "m", "<p/>")}, {"--trace-secrets"})),
              HasSubstr(R"("url":"http://alice:s3cret@)"));
}

TEST(Trace, ServesCallToo) {
  const Tool::Outcome outcome =
      Tool::run({"call", "BVHeartBeatConnector.UpdateHeartBeatTime", "--trace", "-"});
  const Lines trace = lines_of(outcome.err);
  ASSERT_EQ(trace.size(), 3U) << outcome.err;
  EXPECT_EQ(
      trace[0],
      R"({"on":"SessionLogger","do":"EnterMethod","class":"BVHeartBeatConnector","method":"UpdateHeartBeatTime","level":0})");
  EXPECT_THAT(
      trace[1],
      testing::StartsWith(
          R"({"on":"SessionLogger","do":"LogAtLevel","level":4,"class":"Global","method":"LastHeartBeat","text":"Heart Beat Time Updated: )"));
  EXPECT_EQ(
      trace[2],
      R"({"on":"SessionLogger","do":"ExitMethod","class":"BVHeartBeatConnector","method":"UpdateHeartBeatTime","level":0})");
}

TEST(Trace, ThatCannotBeWrittenIsSaidAndIsStatus1) {
  for (const std::string command : {"call", "batch"}) {
    std::vector<std::string> words{command, "--trace", "/dev/full"};
    if (command == "call")
      words.insert(words.begin() + 1, "BVHeartBeatConnector.UpdateHeartBeatTime");
    const Tool::Outcome outcome =
        Tool::run(words, "{\"call\":\"BVHeartBeatConnector.UpdateHeartBeatTime\"}\n");
    EXPECT_EQ(outcome.status, 1) << command;
    EXPECT_EQ(outcome.err, "bvconn: the trace cannot be written: /dev/full\n") << command;
  }
}

TEST(Trace, ThatCannotBeOpenedIsSaidWithTheReason) {
  const TemporaryFolder folder;
  const Tool::Outcome outcome = Tool::run(
      {"call", "BVHeartBeatConnector.UpdateHeartBeatTime", "--trace", folder.path().string()});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "bvconn: --trace: cannot write " + folder.path().string() + ": Is a directory\n");
}

TEST(Trace, IsItsOwnersAlone) {
  const TemporaryFolder folder;
  const std::string file = (folder / "trace").string();
  Tool::run({"call", "BVHeartBeatConnector.UpdateHeartBeatTime", "--trace", file});
  struct stat information {};
  ASSERT_EQ(::stat(file.c_str(), &information), 0);
  EXPECT_EQ(information.st_mode & 0777, 0600U);
}

}  // namespace
}  // namespace bvconn::test

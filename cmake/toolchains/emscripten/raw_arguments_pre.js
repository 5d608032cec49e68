// A command-line program under node gets its arguments as the bytes it was started with, as
// it would from the kernel. node decodes process.argv as UTF-8 and replaces what is not, so
// the bytes are read again from /proc/self/cmdline: its last fields are the program's
// arguments (node's own options come before the script and are not counted in process.argv).
// Each byte becomes one character of code below 256, which raw_arguments_post.js writes back
// as that byte.
var pavikRawArguments = false;
if (typeof process === "object" && typeof require === "function") {
  try {
    var pavikFields = require("fs").readFileSync("/proc/self/cmdline").toString("latin1").split("\0");
    pavikFields.pop();  // the field after the last NUL
    var pavikCount = process.argv.length - 2;
    if (pavikCount >= 0 && pavikFields.length >= pavikCount) {
      Module["arguments"] = pavikFields.slice(pavikFields.length - pavikCount);
      pavikRawArguments = true;
    }
  } catch (error) {
    // no /proc: node's own decoding stands
  }
}

// The other half of raw_arguments_pre.js: main's argv strings are written one byte per
// character when they were read as bytes.
if (pavikRawArguments) {
  allocateUTF8OnStack = function (text) {
    var bytes = stackAlloc(text.length + 1);
    for (var i = 0; i < text.length; ++i) HEAP8[bytes + i] = text.charCodeAt(i) & 0xFF;
    HEAP8[bytes + text.length] = 0;
    return bytes;
  };
}

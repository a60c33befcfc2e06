/// OSG asks Fontconfig for a font file that it cannot find, and Fontconfig holds its settings, which it loads
/// once, by offsets that LeakSanitizer cannot follow.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

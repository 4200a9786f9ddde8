// Stand-in self-extracting stub: a program whose image is padded to a chosen size
// (SFX_PAD bytes of read-only data), so an archive appended to it starts where the test wants.
static const unsigned char kPadding[SFX_PAD] = {1};

int main() {
  const unsigned char* volatile padding = kPadding;
  return padding[0] == 1 ? 0 : 1;
}

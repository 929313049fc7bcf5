// Placeholder until the audio layer lands.

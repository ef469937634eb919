// The world a mission is seen in: what is drawn is what blocks, each chapter has its own air and
// colours, the motion components turn what they should, and the models are the project's own.

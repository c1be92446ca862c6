/**
 * A 32-bit xorshift generator: the same seed always gives the same sequence,
 * so a generated picture never changes between renders. A seed of 0 would
 * stay 0 for ever, so it starts from 1 instead.
 */
export class SeededRandom {
  private state: number;

  constructor(seed: number) {
    const start = seed >>> 0;
    this.state = start === 0 ? 1 : start;
  }

  next(): number {
    let x = this.state;
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    this.state = x >>> 0;
    return this.state;
  }

  /** A number in [0, 1) from the top 24 bits of the next value. */
  float(): number {
    return (this.next() >>> 8) / 16777216;
  }

  range(from: number, to: number): number {
    return from + this.float() * (to - from);
  }
}

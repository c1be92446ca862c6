import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { ArtworkPatternKind, ArtworkSpec } from '../frame/types';
import { ArtworkRenderer, PlaceholderArtwork, svgSafeId } from './ArtworkRenderer';
import { artworkPatternShapes } from './artworkPattern';
import { SeededRandom } from './seededRandom';

describe('SeededRandom', () => {
  // Worked out independently of this code (xorshift 13/17/5 on 32 bits).
  const fromOne = [270369, 67634689, 2647435461, 307599695, 2398689233];

  it.each([
    [1, fromOne],
    [0, fromOne],
    [42, [11355432, 2836018348, 476557059, 3648046016, 3759983556]],
  ])('seed %i gives its sequence', (seed, expected) => {
    const random = new SeededRandom(seed);
    expect(expected.map(() => random.next())).toEqual(expected);
  });

  it('takes the seed as unsigned 32 bits and scales float() from the top 24 bits', () => {
    expect(new SeededRandom(2 ** 32 + 42).next()).toBe(11355432);
    const random = new SeededRandom(1);
    expect(random.float()).toBeCloseTo(6.29425048828125e-5, 15);
    expect(random.range(10, 20)).toBeCloseTo(10.157474279403687, 12);
  });
});

// The built-in catalogue's own artwork.
const catalogueArtwork: [ArtworkPatternKind, number, string[]][] = [
  ['stars', 1204, ['#C7D0F5', '#7C8CFF', '#4ADEDE']],
  ['scanlines', 2048, ['#39FF88', '#00C2A8']],
  ['topography', 3307, ['#7FA35B', '#C9A66B']],
  ['grid', 4410, ['#FF6A2B', '#FFB347']],
  ['waves', 5120, ['#38BDF8', '#5EEAD4']],
  ['arcs', 6006, ['#F5F5F5', '#737373']],
  ['circuit', 7777, ['#FF3EA5', '#00E5FF', '#FFE600']],
  ['bloom', 8128, ['#D4D8E8']],
  ['particles', 9090, ['#F2B33D', '#5FB7A6', '#E86A5A']],
  ['hexes', 1122, ['#E11D48', '#FB7185']],
  ['rings', 1357, ['#7DD3FC', '#E6F6FF']],
  ['shelves', 2468, ['#D9A45B', '#A9744F']],
];

const spec = (pattern: ArtworkPatternKind, seed: number, accents: string[], more: Partial<ArtworkSpec> = {}): ArtworkSpec => ({
  angle: 135,
  stops: [
    { color: '#101020', at: 0 },
    { color: '#303050', at: 0.554 },
    { color: '#505080', at: 1 },
  ],
  pattern,
  accents,
  intensity: 0.6,
  vignette: 0.5,
  seed,
  ...more,
});

function draw(artwork: ArtworkSpec, width?: number, height?: number) {
  const { container } = render(<ArtworkRenderer spec={artwork} width={width} height={height} />);
  return container.querySelector('svg')!;
}

const count = (svg: SVGSVGElement, tag: string) => svg.querySelectorAll(`g ${tag}`).length;

describe('ArtworkRenderer', () => {
  // Counts in the default 320 × 180 view box. Lines, circles and hexagons follow
  // from the steps; circuit and shelves from the generator (checked by hand).
  it.each([
    ['stars', { circle: 120 }],
    ['scanlines', { line: 61 }],
    ['topography', { ellipse: 24 }],
    ['grid', { line: 52 }],
    ['waves', { path: 7 }],
    ['arcs', { circle: 20 }],
    ['circuit', { line: 288, circle: 55 }],
    ['bloom', { circle: 10 }],
    ['particles', { circle: 60 }],
    ['hexes', { polygon: 216 }],
    ['rings', { circle: 28 }],
    ['shelves', { line: 8, rect: 299 }],
  ] as const)('%s draws its shapes', (pattern, expected) => {
    const [, seed, accents] = catalogueArtwork.find(([name]) => name === pattern)!;
    const svg = draw(spec(pattern, seed, accents));
    const counts = Object.fromEntries(
      ['line', 'circle', 'ellipse', 'rect', 'path', 'polygon'].map((tag) => [tag, count(svg, tag)]),
    );
    expect(counts).toEqual({ line: 0, circle: 0, ellipse: 0, rect: 0, path: 0, polygon: 0, ...expected });
  });

  it('draws the gradient, its stops and the vignette in order', () => {
    const svg = draw(spec('grid', 1, ['#fff']));
    expect(svg.getAttribute('viewBox')).toBe('0 0 320 180');
    expect(svg.getAttribute('preserveAspectRatio')).toBe('xMidYMid slice');
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    const stops = [...svg.getElementsByTagName('linearGradient')[0].children].map((stop) => stop.getAttribute('offset'));
    expect(stops).toEqual(['0%', '55%', '100%']);
    const vignetteStops = [...svg.getElementsByTagName('radialGradient')[0].children];
    expect(vignetteStops.map((stop) => stop.getAttribute('stop-opacity'))).toEqual(['0', '0.425']);
    const layers = [...svg.children].map((child) => child.tagName);
    expect(layers).toEqual(['defs', 'rect', 'g', 'rect']);
  });

  it('leaves the vignette rectangle out at 0 and caps its opacity at 0.85', () => {
    expect(draw(spec('grid', 1, [], { vignette: 0 })).querySelectorAll(':scope > rect')).toHaveLength(1);
    const strong = draw(spec('grid', 1, [], { vignette: 2 }));
    expect(strong.getElementsByTagName('radialGradient')[0].children[1].getAttribute('stop-opacity')).toBe('0.85');
  });

  it('gives −90° the gradient of 270°', () => {
    const line = (angle: number) => {
      const gradient = draw(spec('grid', 1, [], { angle })).getElementsByTagName('linearGradient')[0];
      return ['x1', 'y1', 'x2', 'y2'].map((name) => gradient.getAttribute(name));
    };
    expect(line(-90)).toEqual(line(270));
    expect(line(0)).toEqual(['0%', '50%', '100%', '50%']);
  });

  it('draws the same picture twice, apart from the gradient ids', () => {
    const markup = () => draw(spec('circuit', 7777, ['#f0f', '#0ff'])).outerHTML.replace(/id="[^"]*"|url\(#[^)]*\)/g, '');
    const first = draw(spec('circuit', 7777, ['#f0f', '#0ff']));
    const second = draw(spec('circuit', 7777, ['#f0f', '#0ff']));
    expect(first.getElementsByTagName('linearGradient')[0].id).not.toBe(second.getElementsByTagName('linearGradient')[0].id);
    expect(markup()).toBe(markup());
  });

  it('treats seed 0 as seed 1 and changes random patterns with the seed, but not shelves', () => {
    const body = (artwork: ArtworkSpec) => JSON.stringify(artworkPatternShapes(artwork, 320, 180));
    for (const pattern of ['circuit', 'topography', 'stars'] as const) {
      expect(body(spec(pattern, 0, ['#fff']))).toBe(body(spec(pattern, 1, ['#fff'])));
      expect(body(spec(pattern, 2, ['#fff']))).not.toBe(body(spec(pattern, 1, ['#fff'])));
    }
    expect(body(spec('shelves', 5, ['#fff']))).toBe(body(spec('shelves', 6, ['#fff'])));
  });

  it('draws in white without accents, with the one accent twice, and invisibly below zero intensity', () => {
    const colours = (artwork: ArtworkSpec) =>
      new Set([...draw(artwork).querySelectorAll('g circle')].map((circle) => circle.getAttribute('stroke')));
    expect(colours(spec('arcs', 1, []))).toEqual(new Set(['#ffffff']));
    expect(colours(spec('arcs', 1, ['#123456']))).toEqual(new Set(['#123456']));
    const faint = draw(spec('grid', 1, [], { intensity: -1 }));
    expect(new Set([...faint.querySelectorAll('g line')].map((line) => line.getAttribute('opacity')))).toEqual(new Set(['0']));
    const loud = draw(spec('grid', 1, [], { intensity: 3 }));
    expect(loud.querySelector('g line')!.getAttribute('opacity')).toBe('0.5');
  });

  it('draws nothing for an unknown pattern', () => {
    expect(draw(spec('spirals' as ArtworkPatternKind, 1, [])).querySelector('g')!.children).toHaveLength(0);
  });

  it('writes wave and hexagon coordinates with one decimal', () => {
    const path = draw(spec('waves', 1, [])).querySelector('g path')!.getAttribute('d')!;
    expect(path.startsWith('M0 12.9 L0.0 12.9 L10.0 ')).toBe(true);
    const hexagon = draw(spec('hexes', 1, [])).querySelector('g polygon')!.getAttribute('points');
    expect(hexagon).toBe('9.7,-5.6 9.7,5.6 0.0,11.3 -9.7,5.6 -9.7,-5.6 -0.0,-11.3');
  });
});

describe('PlaceholderArtwork and svgSafeId', () => {
  it.each([
    [3, 'line'],
    [4, 'circle'],
    [5, 'polygon'],
  ])('seed %i draws with %s shapes', (seed, tag) => {
    const { container } = render(<PlaceholderArtwork seed={seed} />);
    expect(container.querySelectorAll(`g ${tag}`).length).toBeGreaterThan(0);
    expect(container.getElementsByTagName('linearGradient')[0].children[0].getAttribute('stop-color')).toBe('#12141c');
  });

  it('keeps letters, digits and hyphens only', () => {
    expect(svgSafeId('«r1:»', 'grad')).toBe('r1-grad');
  });
});

import { mergeClassNames } from './mergeClassNames';

export interface SliderProps {
  value: number;
  min: number;
  max: number;
  step?: number;
  onChange: (value: number) => void;
  className?: string;
  'aria-label'?: string;
}

/** The part left of the thumb is filled with the accent colour. */
export function Slider({ value, min, max, step = 1, onChange, className, ...aria }: SliderProps) {
  const filled = max > min ? ((value - min) / (max - min)) * 100 : 0;
  return (
    <input
      {...aria}
      type="range"
      value={value}
      min={min}
      max={max}
      step={step}
      onChange={(event) => onChange(Number(event.target.value))}
      style={{
        background: `linear-gradient(to right, var(--app-accent) ${filled}%, var(--color-base-700) ${filled}%)`,
      }}
      className={mergeClassNames(
        // No outline utility here: it would hide the kit's :focus-visible ring, the
        // only sign that the slider has keyboard focus.
        'lmk-slider h-1.5 w-full cursor-pointer appearance-none rounded-full',
        className,
      )}
    />
  );
}

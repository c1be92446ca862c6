export type * from './app';
export type * from './catalog';
export type * from './creator';
export type * from './install';
export type * from './manifest';

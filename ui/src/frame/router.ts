import { createHashRouter } from 'react-router';
import { appRoutes } from './routes';

/** The page's router: its location lives in the hash part of the address. */
export const appRouter = createHashRouter(appRoutes);
